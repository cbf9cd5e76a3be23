// The machine's facts as Linux tells them: /proc, /sys and the scheduler.
#include <sched.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/system_info.h"

namespace tk {

namespace {

constexpr int kMaskBits = 32;

// The kernel's report files say they are empty and are read to their end.
std::string ReadWholeText(const std::string& path) {
    std::string text;
    ReadWholeFile(path, SIZE_MAX, text, WholeFileSource::kRegularFileOrStream);
    return text;
}

// The first line of a small sysfs file, without its line end.
std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return "";
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

}  // namespace

int OperatingSystemCode() {
    return kOtherOperatingSystem;
}

std::string CpuBrandName() {
    std::string brand = CpuidBrandName();
    if (!brand.empty()) return brand;
    return ModelNameFromCpuInfo(ReadWholeText("/proc/cpuinfo"));
}

ProcessorCounts CountProcessors() {
    const long configured = sysconf(_SC_NPROCESSORS_CONF);
    cpu_set_t set;
    CPU_ZERO(&set);
    std::optional<std::vector<int>> allowed;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        allowed.emplace();
        for (int cpu = 0; cpu < kMaskBits; ++cpu)
            if (CPU_ISSET(cpu, &set)) allowed->push_back(cpu);
    }
    return ProcessorCountsFrom(configured, allowed);
}

MemoryStatus ReadMemoryStatus() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return {};
    const auto unit = static_cast<std::int64_t>(info.mem_unit ? info.mem_unit : 1);
    MemoryStatus status;
    status.totalBytes = static_cast<std::int64_t>(info.totalram) * unit;
    // Free memory alone leaves out the page cache the system gives back at once; the kernel's
    // own estimate is the closer match to "available".
    const auto available = MemAvailableFromMeminfo(ReadWholeText("/proc/meminfo"));
    status.freeBytes = available ? *available : static_cast<std::int64_t>(info.freeram) * unit;
    return status;
}

int CountLitConnectors(const std::string& drmDirectory) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(drmDirectory, error);
    if (error) return 0;
    int count = 0;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        // Connectors are named card<N>-<kind>-<index>; the cards themselves have no dash.
        const std::string name = it->path().filename().string();
        if (name.rfind("card", 0) != 0 || name.find('-') == std::string::npos) continue;
        if (FirstLine((it->path() / "status").string()) != "connected") continue;
        const fs::path enabled = it->path() / "enabled";
        if (fs::exists(enabled, error) && FirstLine(enabled.string()) != "enabled") continue;
        ++count;
    }
    return count;
}

int CountDesktops() {
    return DesktopCountFrom(CountLitConnectors("/sys/class/drm"), std::getenv("WAYLAND_DISPLAY"),
                            std::getenv("DISPLAY"));
}

}  // namespace tk
