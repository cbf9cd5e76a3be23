// tinselkin-langzip OUTPUT FILE...
//
// Writes the zip archive OUTPUT holding each FILE at its top level under its own file name. The
// entries are sorted by name and carry a fixed time stamp, so the pack only changes when a language
// file does. The archive is written beside OUTPUT first and renamed over it when complete.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/zip_reader.h"

namespace {

namespace fs = std::filesystem;

bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteWholeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tinselkin-langzip OUTPUT FILE...\n");
        return 2;
    }
    // Zip keeps local clock times: write them in UTC so the pack is the same in every time zone.
    setenv("TZ", "UTC0", 1);
    tzset();
    const fs::path output = argv[1];
    std::vector<tk::ZipInput> inputs;
    for (int i = 2; i < argc; ++i) {
        tk::ZipInput input;
        input.name = fs::path(argv[i]).filename().string();
        if (!ReadWholeFile(argv[i], input.data)) {
            std::fprintf(stderr, "tinselkin-langzip: cannot read %s\n", argv[i]);
            return 1;
        }
        inputs.push_back(std::move(input));
    }
    std::sort(inputs.begin(), inputs.end(),
              [](const tk::ZipInput& a, const tk::ZipInput& b) { return a.name < b.name; });
    for (std::size_t i = 1; i < inputs.size(); ++i) {
        if (inputs[i].name == inputs[i - 1].name) {
            std::fprintf(stderr, "tinselkin-langzip: two files are named %s\n", inputs[i].name.c_str());
            return 1;
        }
    }
    std::vector<std::uint8_t> zip;
    if (!tk::WriteZipBytes(inputs, zip)) {
        std::fprintf(stderr, "tinselkin-langzip: the archive could not be written\n");
        return 1;
    }
    fs::path temporary = output;
    temporary += ".part";
    std::error_code error;
    if (!WriteWholeFile(temporary, zip) || (fs::rename(temporary, output, error), error)) {
        std::fprintf(stderr, "tinselkin-langzip: cannot write %s\n", output.string().c_str());
        fs::remove(temporary, error);
        return 1;
    }
    return 0;
}
