// tinselkin-png: stores a rendered PNG picture as the data file keeps it (see png_store.h).
//
//   tinselkin-png <in.png> <out.png>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "png_store.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tinselkin-png <in.png> <out.png>\n");
        return 2;
    }
    // Far above any picture the content holds; a guard against reading a wrong, huge file.
    constexpr std::size_t kMaxPngFile = std::size_t{256} << 20;
    std::string bytes;
    if (!tk::ReadWholeFile(argv[1], kMaxPngFile, bytes)) {
        std::fprintf(stderr, "tinselkin-png: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<std::uint8_t> stored;
    std::string error;
    if (!tk::art::StorePngForLoading(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), stored, error)) {
        std::fprintf(stderr, "tinselkin-png: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!tk::ReplaceFileContents(
            argv[2], std::string_view(reinterpret_cast<const char*>(stored.data()), stored.size()))) {
        std::fprintf(stderr, "tinselkin-png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
