/*
 * Works out values for the machine report from raw facts: version numbers, CPUID registers, report
 * text and processor lists. Apart from CpuidBrandName, which asks the processor itself, the
 * functions use just their arguments, so the Linux and Windows sources gather the input and pass
 * it in. Brand names from CPUID and from /proc/cpuinfo both end in CleanBrandString and so get the
 * same treatment. Input that gives no answer yields a fallback such as an empty string, nullopt or
 * the default counts.
 */
#include "platform/system_info.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include <cstdint>
#include <cstring>
#include <sstream>

#include "platform/text_codec.h"

namespace tk {

namespace {

// The Linux source has its own constant of this value for listing the allowed processors. Raising
// just one of them leaves the available count at the lower limit.
constexpr int kMaskBits = 32;

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; its five unused bytes pass through.
constexpr unsigned kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// The codes rise from older systems to newer ones, and UserLocaleName on Windows relies on that
// when it compares a code with 65.
int OperatingSystemCodeFor(const SystemVersion& version) {
    switch (version.family) {
        case SystemFamily::kWindows9x:
            return version.minor == 0 ? 10 : version.minor == 10 ? 30 : version.minor == 90 ? 40 : 200;
        case SystemFamily::kWindowsNt: {
            const bool server = !version.workstation;
            if (version.major == 3) return 5;
            if (version.major == 4) return 20;
            if (version.major == 5 && version.minor == 0) return 50;
            if (version.major == 5 && version.minor == 1) return 60;
            if (version.major == 5 && version.minor == 2) return server ? 65 : 60;
            // Version 6.1 gives 70 + 10 = 80, or 85 for a server. Without the limit on the minor
            // version, 6.4 would come out as 110, the code of 10.0.
            if (version.major == 6 && version.minor <= 3) return (70 + 10 * version.minor) + (server ? 5 : 0);
            if (version.major == 10 && version.minor == 0) return 110;
            return 200;
        }
        case SystemFamily::kOther:
            break;
    }
    return kOtherOperatingSystem;
}

std::string BrandFromCpuidRegisters(const std::uint32_t (&registers)[12]) {
    char brand[48];
    // Shifting takes the lowest byte first whatever the byte order of the host: 0x44434241 becomes
    // "ABCD".
    for (std::size_t i = 0; i < 12; ++i)
        for (std::size_t k = 0; k < 4; ++k)
            brand[i * 4 + k] = static_cast<char>((registers[i] >> (8 * k)) & 0xFF);
    // The 48 bytes need not hold a NUL, so the length is passed along with them.
    return CleanBrandString(std::string_view(brand, sizeof brand));
}

std::string CpuidBrandName() {
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Leaf 0x80000000 returns the highest extended leaf in EAX. The brand needs all three leaves
    // up to 0x80000004, so a lower limit means no brand.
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
    // Reached with an empty text as well as an all-blank one. CpuBrandName takes "" as a sign to
    // try its next source.
    if (first == std::string_view::npos) return "";
    std::string out;
    for (const char c : raw.substr(first)) {
        const auto byte = static_cast<unsigned char>(c);
        // Byte 0x99 is looked up as entry 25, U+2122, while 0xAE lies outside the table and stays
        // U+00AE. The unsigned copy matters, since a plain char may be negative from 0x80 up.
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

ProcessorCounts ProcessorCountsFrom(long configured, const std::optional<std::vector<int>>& allowed) {
    // The empty braces keep the defaults of the struct, 1 and 1.
    if (configured < 1 || !allowed) return {};
    ProcessorCounts counts;
    counts.total = static_cast<int>(configured < kMaskBits ? configured : kMaskBits);
    // A processor numbered 32 or above has no bit in the low mask, as on the systems this
    // count was first defined for.
    counts.available = 0;
    // A list holding just processors 32 and above leaves 0 available, which differs from the 1
    // given when the list could not be read.
    for (const int cpu : *allowed)
        if (cpu >= 0 && cpu < kMaskBits) ++counts.available;
    return counts;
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
        // The multiplication below holds for kB alone: 16384 kB becomes 16777216 bytes. On nullopt
        // ReadMemoryStatus falls back to the plain free memory.
        if (unit != "kB") return std::nullopt;
        return static_cast<std::int64_t>(kibibytes) * 1024;
    }
    return std::nullopt;
}

int DesktopCountFrom(int litConnectors, const char* waylandDisplay, const char* x11Display) {
    if (litConnectors > 0) return litConnectors;
    // A variable that is set but empty names no display server, the same as an unset one.
    const bool named = (waylandDisplay && *waylandDisplay) || (x11Display && *x11Display);
    return named ? 1 : 0;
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
