#include "platform/diagnostic_log.h"

#include <cerrno>

#include "platform/files.h"
#include "platform/text_codec.h"

namespace tk {

namespace {

constexpr std::size_t kLogBufferBytes = 4096;

void StartLogFile(DiagnosticLog& log, const std::string& header) {
    std::setvbuf(log.file, nullptr, _IOFBF, kLogBufferBytes);
    std::fputs((header + "\r\n").c_str(), log.file);
}

}  // namespace

bool CreateLogFile(DiagnosticLog& log, const std::string& path, const std::string& header) {
    CloseLogFile(log);
    log.file = OpenFileForWriting(path);
    if (!log.file) return false;
    StartLogFile(log, header);
    return true;
}

std::string CreateNewLogFile(DiagnosticLog& log, const std::string& stem, const std::string& header) {
    CloseLogFile(log);
    for (int number = 1; number <= kMaxLogNameNumber; ++number) {
        const std::string path = stem + (number == 1 ? "" : " (" + std::to_string(number) + ")") + ".log";
        // Made here or not at all, so two runs started in the same second keep a log each.
        log.file = OpenFileForWriting(path, true);
        if (log.file) {
            StartLogFile(log, header);
            return path;
        }
        if (errno != EEXIST) break;
    }
    return "";
}

void EnableLogging(DiagnosticLog& log) {
    if (log.file) log.on = true;
}

void WriteLogLine(DiagnosticLog& log, const std::string& text) {
    if (!log.on) return;
    if (!log.file || std::ferror(log.file)) {
        log.on = false;
        return;
    }
    std::fwrite(text.data(), 1, text.size(), log.file);
    std::fwrite("\r\n", 1, 2, log.file);
}

void LogTabs(std::string& text, int count) {
    if (count > 0) text.append(static_cast<std::size_t>(count), '\t');
}

void LogValue(DiagnosticLog& log, const std::string& label, const std::string& value) {
    if (!log.on) return;
    // Paths and names come from outside: a newline in a folder's name must not start a line of its
    // own, nor an escape sequence reach whoever reads the log in a terminal.
    std::string line = PrintableText(label);
    LogTabs(line, 2);
    line += PrintableText(value);
    WriteLogLine(log, line);
}

void LogOutcome(DiagnosticLog& log, const std::string& label, bool ok) {
    LogValue(log, label, ok ? "OK" : "FAILED");
}

void LogSection(DiagnosticLog& log, const char* heading) {
    WriteLogLine(log, "");
    WriteLogLine(log, heading);
}

void CloseLogFile(DiagnosticLog& log) {
    if (log.file) std::fclose(log.file);
    log.file = nullptr;
    log.on = false;
}

const char* LogModuleVersion() {
    return "1.2";
}

}  // namespace tk
