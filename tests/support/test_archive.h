// A small but complete data archive for tests: every entry the game loads, as tiny pictures and
// a stand-in for the music, stored uncompressed the way the pack tool lays such entries out.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/image.h"

namespace tk::testing {

using ArchiveEntries = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

std::vector<std::uint8_t> PngBytes(const Image& image);
// Every asset of the game, each card a different width so a test can tell them apart.
ArchiveEntries GameAssets();
void WriteStoredArchive(const std::string& path, const ArchiveEntries& entries);

}  // namespace tk::testing
