// tinselkin-langzip OUTPUT FILE...
//
// Writes the zip archive OUTPUT holding each FILE at its top level under its own file name. The
// entries are sorted by name and carry a fixed time stamp, so the pack only changes when a language
// file does. The archive replaces OUTPUT only once it is completely written.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/zip_reader.h"

namespace {

namespace fs = std::filesystem;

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
        std::string bytes;
        if (!tk::ReadWholeFile(argv[i], SIZE_MAX, bytes, tk::WholeFileSource::kRegularFileOrStream)) {
            std::fprintf(stderr, "tinselkin-langzip: cannot read %s\n", argv[i]);
            return 1;
        }
        input.data.assign(bytes.begin(), bytes.end());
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
    const std::string_view bytes(reinterpret_cast<const char*>(zip.data()), zip.size());
    if (!tk::ReplaceFileContents(output.string(), bytes)) {
        std::fprintf(stderr, "tinselkin-langzip: cannot write %s\n", output.string().c_str());
        return 1;
    }
    return 0;
}
