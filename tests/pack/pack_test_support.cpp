/*
 * Builds blocks, streams and archives byte by byte from the values a test gives, right or wrong,
 * and looks after the files they are put in. The bytes of a finished HandBlock go into HandStream,
 * which adds the stream header; its result can be the data of a HandEntry, which HandArchive lays
 * out behind the entry's header. Nothing on the way checks that sizes agree, so damage goes in as
 * asked.
 */
#include "pack_test_support.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace tk::test {

Bytes BytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Two bytes are held for the tag word where its first bit is needed, and filled in once 16 bits
// are used. A new word waits for the next bit, so no block ends in an unused one.
HandBlock& HandBlock::Bit(int b) {
    if (!haveTag_ || left_ == 0) {
        if (haveTag_) {
            bytes_[tagPos_] = static_cast<std::uint8_t>(tag_);
            bytes_[tagPos_ + 1] = static_cast<std::uint8_t>(tag_ >> 8);
        }
        tagPos_ = bytes_.size();
        bytes_.push_back(0);
        bytes_.push_back(0);
        tag_ = 0;
        left_ = 16;
        haveTag_ = true;
    }
    tag_ = (tag_ << 1) | static_cast<std::uint32_t>(b & 1);
    --left_;
    return *this;
}

HandBlock& HandBlock::Literal(std::uint8_t b) {
    // The bit goes first: it may open a tag word, which must come before the literal's byte.
    Bit(0);
    bytes_.push_back(b);
    return *this;
}

// The top bit is implied; each lower bit is followed by 1 if more come, else 0. So 5 (101) is
// written 0 1 1 0. Below 2 nothing is written.
void HandBlock::Gamma(std::uint64_t v) {
    int top = 63;
    while (top > 0 && ((v >> top) & 1) == 0) --top;
    for (int i = top - 1; i >= 0; --i) {
        Bit(static_cast<int>((v >> i) & 1));
        Bit(i > 0 ? 1 : 0);
    }
}

HandBlock& HandBlock::RawMatch(std::uint64_t g1, std::uint64_t g2, std::uint8_t low) {
    Bit(1);
    Gamma(g1);
    Gamma(g2);
    bytes_.push_back(low);
    return *this;
}

// Length must be at least 4 and distance at least 1. A distance of 300 gives g2 = 3 and low = 43.
HandBlock& HandBlock::Match(std::size_t length, std::size_t distance) {
    return RawMatch(length - 2, ((distance - 1) >> 8) + 2, static_cast<std::uint8_t>(distance - 1));
}

Bytes HandBlock::Finish() {
    Bytes out = bytes_;
    if (haveTag_) {
        // Moves the bits used to the top of the word, where reading starts.
        const std::uint32_t tag = tag_ << left_;
        out[tagPos_] = static_cast<std::uint8_t>(tag);
        out[tagPos_ + 1] = static_cast<std::uint8_t>(tag >> 8);
    }
    return out;
}

namespace {

void PutU64(Bytes& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

Bytes HandStream(std::uint64_t size, std::uint64_t blockSize, const std::vector<Bytes>& blocks,
                 const std::string& magic) {
    Bytes out = BytesOf(magic);
    out.resize(8, 0);
    PutU64(out, size);
    PutU64(out, blockSize);
    // Blocks follow each other with no length between them.
    for (const Bytes& block : blocks) out.insert(out.end(), block.begin(), block.end());
    return out;
}

Bytes HandArchive(PackLayout layout, const std::vector<HandEntry>& entries) {
    Bytes out = PackSignature(layout);
    for (const HandEntry& e : entries) {
        PutU64(out, e.size);
        PutU64(out, e.storedSize.value_or(e.data.size()));
        const int nameLength = e.nameLength.value_or(static_cast<int>(e.name.size()));
        out.push_back(static_cast<std::uint8_t>(nameLength));
        out.push_back(static_cast<std::uint8_t>(nameLength >> 8));
        if (layout == PackLayout::kOlder) out.insert(out.end(), {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF});
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    return out;
}

TempFile::TempFile(const std::string& stem) {
    static int counter = 0;
    path_ = (std::filesystem::temp_directory_path() /
             ("tk_pack_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" + stem))
                .string();
}

TempFile::~TempFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    // An empty vector may have a null data pointer, so fwrite is skipped.
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool ReadFile(const std::string& path, Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    bytes.clear();
    std::uint8_t chunk[1 << 16];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

std::vector<std::string> RealDataFiles() {
    std::vector<std::string> files = {TK_PACK_TOOL, TK_SOURCE_DIR "/src/content/block_codec.cpp",
                                      TK_SOURCE_DIR "/src/content/pack_archive.cpp"};
    std::error_code ec;
    // With ec, a missing corpus folder gives no items instead of throwing.
    for (const auto& item : std::filesystem::directory_iterator(TK_CORPUS_DIR, ec)) {
        if (item.is_regular_file()) files.push_back(item.path().string());
    }
    return files;
}

}  // namespace tk::test
