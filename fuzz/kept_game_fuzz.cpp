// The kept game's reader, fed arbitrary bytes. Besides not crashing, it must keep its promises:
// what it reads is a game that could have been played, and the writer's file of it reads back the
// same game.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/kept_game_file.h"
#include "fuzz_checks.h"

using tk::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tk::KeptGame read;
    std::string why;
    if (!tk::ParseKeptGame(bytes, read, why)) {
        Require(!why.empty());
        return 0;
    }
    Require(tk::PlausibleKeptGame(read, why));
    tk::KeptGame again;
    Require(tk::ParseKeptGame(tk::FormatKeptGame(read), again, why));
    Require(again == read);
    return 0;
}
