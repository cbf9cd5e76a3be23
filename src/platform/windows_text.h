// UTF-8, the game's own text, to and from the UTF-16 that Windows speaks, and the game's paths
// ("/" between names) to and from Windows ones. Only the Windows build has this.
#pragma once

#include <string>
#include <string_view>

namespace tk {

// The UTF-16 form of UTF-8 text; a byte of no well-formed sequence becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
// The UTF-8 form of UTF-16 text; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

// A path of the game's as Windows reads it: UTF-16, each "/" a "\".
std::wstring WidePath(std::string_view path);
// A path from Windows as the game writes them: UTF-8, each "\" a "/".
std::string GamePath(std::wstring_view path);

}  // namespace tk
