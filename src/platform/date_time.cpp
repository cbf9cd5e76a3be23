/*
 * Reads the local clock into plain calendar numbers and fills a mask from them in one
 * left-to-right pass, so text already written out is not scanned again.
 */
#include "platform/date_time.h"

#include <cstdio>
#include <ctime>

namespace tk {

DateTime LocalDateTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

namespace {

std::string Digits(int value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

}  // namespace

std::string FormatDateTime(const std::string& mask, const DateTime& when) {
    struct Field {
        const char* token;
        int value;
        int width;
    };
    // %yyyy first so that it is not mistaken for a shorter field.
    const Field fields[] = {{"%yyyy", when.year, 4}, {"%dd", when.day, 2},    {"%mm", when.month, 2},
                            {"%hh", when.hour, 2},   {"%ii", when.minute, 2}, {"%ss", when.second, 2}};
    std::string out;
    std::size_t i = 0;
    while (i < mask.size()) {
        bool matched = false;
        if (mask[i] == '%') {
            for (const Field& field : fields) {
                const std::string token = field.token;
                // Near the mask's end compare takes only the characters left, so a cut-off "%d"
                // matches nothing.
                if (mask.compare(i, token.size(), token) == 0) {
                    out += Digits(field.value, field.width);
                    i += token.size();
                    matched = true;
                    break;
                }
            }
        }
        // A % that starts no known token is copied like other text, which also keeps the loop
        // moving.
        if (!matched) out += mask[i++];
    }
    return out;
}

}  // namespace tk
