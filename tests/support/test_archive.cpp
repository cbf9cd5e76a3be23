/*
 * Builds a data archive for tests in two steps: GameAssets makes the list of names and bytes in
 * memory, with its pictures encoded by PngBytes, and WriteStoredArchive lays such a list out in a
 * file, in list order. A test can change the list between the two.
 */
#include "test_archive.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/png_codec.h"

namespace tk::testing {

std::vector<std::uint8_t> PngBytes(const Image& image) {
    // The picture passes through a file named after the process alone, so calls within one process
    // must not overlap.
    const auto path =
        std::filesystem::temp_directory_path() / ("tk-png-" + std::to_string(::getpid()) + ".png");
    if (!SavePng(image, path.string())) return {};
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(path);
    return bytes;
}

ArchiveEntries GameAssets() {
    const std::vector<std::uint8_t> picture = PngBytes(BlankImage(16, 12, 200, 10, 10));
    const std::vector<std::uint8_t> screen = PngBytes(BlankImage(640, 360, 10, 20, 200));
    ArchiveEntries entries = {{"music.ogg", {'O', 'g', 'g', 'S', 1, 2, 3}}, {"background.jpg", screen}};
    for (const char* name : {"back.png", "shadow.png"}) entries.push_back({name, picture});
    // The number is also the width: card 7 becomes card07.png, 7 by 8 pixels.
    for (int card = 1; card <= 24; ++card) {
        char name[16];
        std::snprintf(name, sizeof name, "card%02d.png", card);
        entries.push_back({name, PngBytes(BlankImage(card, 8, 9, 9, 9))});
    }
    for (const char* name : {"menu.png", "menushadow.png", "well done shadow.png", "well done.png",
                             "gradient.png", "pointer.png", "left.png", "left off.png", "right.png",
                             "right off.png", "box.png", "boxx.png", "snowflake.png"})
        entries.push_back({name, picture});
    entries.push_back({"logo tk.png", screen});
    entries.push_back({"logo qgs.png", screen});
    return entries;
}

void WriteStoredArchive(const std::string& path, const ArchiveEntries& entries) {
    std::ofstream out(path, std::ios::binary);
    out.write("2zlp", 4);
    for (const auto& [name, data] : entries) {
        // Both size fields hold the same number, as the data goes in unpacked. Numbers are written
        // in the machine's own byte order; music.ogg takes 8 + 8 + 2 + 9 + 7 = 34 bytes.
        const std::uint64_t size = data.size();
        // A signed 16-bit field: names may have at most 32767 bytes.
        const std::int16_t length = static_cast<std::int16_t>(name.size());
        out.write(reinterpret_cast<const char*>(&size), 8);
        out.write(reinterpret_cast<const char*>(&size), 8);
        out.write(reinterpret_cast<const char*>(&length), 2);
        out.write(name.data(), static_cast<std::streamsize>(name.size()));
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
}

}  // namespace tk::testing
