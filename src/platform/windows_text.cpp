/*
 * Each conversion calls Windows twice, first to measure and then to fill a string of that length;
 * the path functions convert first, then swap separators in the result.
 */
#include "platform/windows_text.h"

#include <windows.h>

namespace tk {

std::wstring WideFromUtf8(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // Given an explicit size, the call counts no terminating null: the two bytes of "é" give
    // length 1.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // For CP_UTF8 the last two arguments must be null, or the call fails.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::wstring WidePath(std::string_view path) {
    std::wstring wide = WideFromUtf8(path);
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    return wide;
}

std::string GamePath(std::wstring_view path) {
    std::string utf8 = Utf8FromWide(path);
    // Bytes of multi-byte UTF-8 characters are all 0x80 or above, so none can match the backslash.
    for (char& c : utf8)
        if (c == '\\') c = '/';
    return utf8;
}

}  // namespace tk
