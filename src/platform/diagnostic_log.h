// The diagnostic log: a UTF-8 text of headings and "label:<tab><tab>value" lines, written only
// when the player asked for it. Every call is a flag test while it is off.
#pragma once

#include <cstdio>
#include <string>

namespace tk {

struct DiagnosticLog {
    std::FILE* file = nullptr;
    bool on = false;
};

// Creates (or replaces) the file and writes the header as its first line, logging on or not.
bool CreateLogFile(DiagnosticLog& log, const std::string& path, const std::string& header);
// The same under a name no file has yet: stem + ".log", or when that is taken stem + " (2).log",
// " (3)" and so on up to kMaxLogNameNumber; an existing file is never replaced. The name taken, or
// "" when none could be created.
constexpr int kMaxLogNameNumber = 20;
std::string CreateNewLogFile(DiagnosticLog& log, const std::string& stem, const std::string& header);
void EnableLogging(DiagnosticLog& log);
// Writes one line ending in CR LF while logging is on; a broken file switches logging off.
void WriteLogLine(DiagnosticLog& log, const std::string& text);
// Appends count tab characters.
void LogTabs(std::string& text, int count);
// The usual labelled line: label, two tabs, value; both as PrintableText shows them.
void LogValue(DiagnosticLog& log, const std::string& label, const std::string& value);
void LogOutcome(DiagnosticLog& log, const std::string& label, bool ok);
// A section of the log: an empty line, then its heading such as "[PATHS]".
void LogSection(DiagnosticLog& log, const char* heading);
// Flushes and closes the file; the log is complete on disk from here on.
void CloseLogFile(DiagnosticLog& log);

// The version of this log's format, reported in the log itself.
const char* LogModuleVersion();

}  // namespace tk
