// Local date and time, and the game's masks for putting them in file names.
#pragma once

#include <string>

namespace tk {

struct DateTime {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;    // 1-31
    int hour = 0;   // 0-23
    int minute = 0;
    int second = 0;
};

DateTime LocalDateTimeNow();

// Fills a mask: %yyyy the four-digit year; %dd, %mm, %hh, %ii and %ss the day, month, hour,
// minute and second with two digits. Everything else is copied as it stands.
std::string FormatDateTime(const std::string& mask, const DateTime& when);

}  // namespace tk
