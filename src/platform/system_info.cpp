#include "platform/system_info.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif
#include <sched.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "platform/text_codec.h"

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

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; its five unused bytes pass through.
constexpr unsigned kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

int OperatingSystemCode() {
    return kOtherOperatingSystem;
}

std::string BrandFromCpuidRegisters(const std::uint32_t (&registers)[12]) {
    char brand[48];
    for (std::size_t i = 0; i < 12; ++i)
        for (std::size_t k = 0; k < 4; ++k)
            brand[i * 4 + k] = static_cast<char>((registers[i] >> (8 * k)) & 0xFF);
    return CleanBrandString(std::string_view(brand, sizeof brand));
}

std::string CpuidBrandName() {
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(0x80000000u, &eax, &ebx, &ecx, &edx) || eax < 0x80000004u) return "";
    std::uint32_t registers[12] = {};
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
        if (!__get_cpuid(0x80000002u + leaf, &eax, &ebx, &ecx, &edx)) return "";
        registers[leaf * 4] = eax;
        registers[leaf * 4 + 1] = ebx;
        registers[leaf * 4 + 2] = ecx;
        registers[leaf * 4 + 3] = edx;
    }
    return BrandFromCpuidRegisters(registers);
#else
    return "";
#endif
}

std::string CleanBrandString(std::string_view raw) {
    const std::size_t nul = raw.find('\0');
    if (nul != std::string_view::npos) raw = raw.substr(0, nul);
    const std::size_t first = raw.find_first_not_of(" \t");
    if (first == std::string_view::npos) return "";
    std::string out;
    for (const char c : raw.substr(first)) {
        const auto byte = static_cast<unsigned char>(c);
        AppendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte);
    }
    return out;
}

std::string ModelNameFromCpuInfo(const std::string& cpuinfo) {
    std::istringstream lines(cpuinfo);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("model name", 0) != 0) continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
        return CleanBrandString(value);
    }
    return "";
}

std::string CpuBrandName() {
    std::string brand = CpuidBrandName();
    if (!brand.empty()) return brand;
    return ModelNameFromCpuInfo(ReadWholeText("/proc/cpuinfo"));
}

ProcessorCounts ProcessorCountsFrom(long configured, const std::optional<std::vector<int>>& allowed) {
    if (configured < 1 || !allowed) return {};
    ProcessorCounts counts;
    counts.total = static_cast<int>(configured < kMaskBits ? configured : kMaskBits);
    // A processor numbered 32 or above has no bit in the low mask, as on the systems this
    // count was first defined for.
    counts.available = 0;
    for (const int cpu : *allowed)
        if (cpu >= 0 && cpu < kMaskBits) ++counts.available;
    return counts;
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

std::optional<std::int64_t> MemAvailableFromMeminfo(const std::string& meminfo) {
    std::istringstream lines(meminfo);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        std::istringstream fields(line.substr(std::strlen("MemAvailable:")));
        long long kibibytes = -1;
        std::string unit;
        if (!(fields >> kibibytes) || kibibytes < 0) return std::nullopt;
        fields >> unit;
        if (unit != "kB") return std::nullopt;
        return static_cast<std::int64_t>(kibibytes) * 1024;
    }
    return std::nullopt;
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

int DesktopCountFrom(int litConnectors, const char* waylandDisplay, const char* x11Display) {
    if (litConnectors > 0) return litConnectors;
    const bool named = (waylandDisplay && *waylandDisplay) || (x11Display && *x11Display);
    return named ? 1 : 0;
}

int CountDesktops() {
    return DesktopCountFrom(CountLitConnectors("/sys/class/drm"), std::getenv("WAYLAND_DISPLAY"),
                            std::getenv("DISPLAY"));
}

const char* BuildArchitecture() {
#if defined(__x86_64__)
    return "x64";
#elif defined(__i386__)
    return "x86";
#elif defined(__aarch64__)
    return "arm64";
#elif defined(__arm__)
    return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
    return "riscv64";
#elif defined(__powerpc64__)
    return "ppc64";
#else
    return "unknown";
#endif
}

}  // namespace tk
