// What the pack archive costs: the block decoder's output speed, extraction from an archive file,
// and the pack tool's compressor speed and size, all over the compression corpus (two JSON tables,
// two licence texts, two shared libraries; each file packed as its own entry). The corpus folder is
// $TINSELKIN_CORPUS, or /work/shared/corpus; its README.md only describes it and is left out.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/block_codec.h"
#include "content/pack_archive.h"

namespace {

struct CorpusFile {
    std::string name;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> stream;  // the block stream the pack tool writes for it
};

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::vector<std::uint8_t> data;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return data;
    std::uint8_t chunk[1 << 16];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + got);
    std::fclose(f);
    return data;
}

const std::vector<CorpusFile>& Corpus() {
    static const std::vector<CorpusFile> corpus = [] {
        const char* dir = std::getenv("TINSELKIN_CORPUS");
        std::vector<CorpusFile> files;
        std::error_code ec;
        for (const auto& item : std::filesystem::directory_iterator(dir ? dir : "/work/shared/corpus", ec)) {
            if (!item.is_regular_file() || item.path().filename() == "README.md") continue;
            CorpusFile file{item.path().filename().string(), ReadAll(item.path()), {}};
            file.stream = tk::EncodeBlockStream(file.data.data(), file.data.size());
            files.push_back(std::move(file));
        }
        return files;
    }();
    return corpus;
}

bool HaveCorpus(benchmark::State& state) {
    if (!Corpus().empty()) return true;
    state.SkipWithError("no corpus: set TINSELKIN_CORPUS to the corpus folder");
    return false;
}

// Decoding every compressed entry of the corpus from memory; bytes are output bytes.
void BM_DecodeCorpus(benchmark::State& state) {
    if (!HaveCorpus(state)) return;
    std::vector<std::vector<std::uint8_t>> out;
    std::size_t total = 0;
    for (const CorpusFile& f : Corpus()) {
        out.emplace_back(f.data.size());
        total += f.data.size();
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < Corpus().size(); ++i) {
            const CorpusFile& f = Corpus()[i];
            if (!tk::DecodeBlockStream(f.stream.data(), f.stream.size(), out[i].data(), out[i].size())) {
                state.SkipWithError("a corpus stream did not decode");
                return;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    for (std::size_t i = 0; i < Corpus().size(); ++i) {
        if (out[i] != Corpus()[i].data) state.SkipWithError("decoded bytes differ");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}
BENCHMARK(BM_DecodeCorpus)->Unit(benchmark::kMillisecond);

// As the game does it: open an archive file of the corpus and extract every entry.
void BM_ExtractCorpusArchive(benchmark::State& state) {
    if (!HaveCorpus(state)) return;
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "tk_pack_bench.tkn";
    {
        std::vector<std::uint8_t> bytes = tk::PackSignature(tk::PackLayout::kCurrent);
        std::vector<std::uint8_t> entry;
        for (const CorpusFile& f : Corpus()) {
            tk::EncodePackEntry(f.name, f.data.data(), f.data.size(), tk::PackLayout::kCurrent, entry, 2);
            bytes.insert(bytes.end(), entry.begin(), entry.end());
        }
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr) return state.SkipWithError("cannot write the archive");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    std::size_t total = 0;
    for (const CorpusFile& f : Corpus()) total += f.data.size();
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        tk::PackArchive archive;
        if (!tk::OpenPackArchive(path.string(), archive))
            return state.SkipWithError("cannot open the archive");
        for (const CorpusFile& f : Corpus()) {
            if (!tk::ExtractPackEntry(archive, f.name, 15728640, out))
                return state.SkipWithError("extract failed");
            benchmark::DoNotOptimize(out.data());
        }
        tk::ClosePackArchive(archive);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}
BENCHMARK(BM_ExtractCorpusArchive)->Unit(benchmark::kMillisecond);

// The pack tool's work per file: compress in 256 KiB blocks, keep the file as is when that is not
// smaller. Bytes are input bytes; stored_bytes is the sum of the entries' stored sizes.
// Args: threads compressing the blocks of one file; the level (0 fast, as the pack tool does by
// default, 1 best, as with --best).
void BM_CompressCorpus(benchmark::State& state) {
    if (!HaveCorpus(state)) return;
    const int threads = static_cast<int>(state.range(0));
    const tk::CompressionLevel level =
        state.range(1) == 1 ? tk::CompressionLevel::kBest : tk::CompressionLevel::kFast;
    std::size_t input = 0;
    std::size_t stored = 0;
    std::vector<tk::BlockEncoder> encoders(static_cast<std::size_t>(threads));  // kept, as the tool does
    for (auto _ : state) {
        input = 0;
        stored = 0;
        for (const CorpusFile& f : Corpus()) {
            const std::vector<std::uint8_t> stream =
                tk::EncodeBlockStream(f.data.data(), f.data.size(), encoders, tk::kDefaultBlockSize, level);
            input += f.data.size();
            stored += std::min(stream.size(), f.data.size());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input));
    // bytes_per_second counts in MiB; this is the same rate in decimal megabytes.
    state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * input) / 1e6,
                                                    benchmark::Counter::kIsRate);
    state.counters["stored_bytes"] = static_cast<double>(stored);
    state.counters["ratio"] = static_cast<double>(stored) / static_cast<double>(input);
}
BENCHMARK(BM_CompressCorpus)
    ->ArgNames({"threads", "best"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
