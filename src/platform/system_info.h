// Facts about the machine for the diagnostic log: processor, memory, displays and operating
// system. Every query has a fallback and none of them can fail the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// The operating-system code the game reports; every platform other than the old Windows
// families is "not recognised", which counts as a modern system.
constexpr int kOtherOperatingSystem = 200;
int OperatingSystemCode();
// What the code is made from: the family of the system, its version, and whether it is a
// workstation rather than a server.
enum class SystemFamily { kWindows9x, kWindowsNt, kOther };
struct SystemVersion {
    SystemFamily family = SystemFamily::kOther;
    int major = 0;
    int minor = 0;
    bool workstation = true;
};
// The code of a system: 9x by minor version (0: 10, 10: 30, 90: 40); NT 3: 5, 4: 20, 5.0: 50,
// 5.1: 60, 5.2: 60 (65 for a server), 6.0-6.3: 70, 80, 90, 100 (+5 for a server), 10.0: 110;
// anything else kOtherOperatingSystem.
int OperatingSystemCodeFor(const SystemVersion& version);

// The processor's brand string: CPUID 0x80000002-0x80000004 on x86, else the "model name" of
// /proc/cpuinfo; "" when neither gives one.
std::string CpuBrandName();
// The brand CPUID gives on x86 (see BrandFromCpuidRegisters); "" elsewhere, or when the
// processor has no brand leaves or an all-blank brand.
std::string CpuidBrandName();
// The brand from the registers of leaves 0x80000002, 0x80000003 and 0x80000004: EAX, EBX, ECX
// and EDX of each in turn, four bytes apiece with the lowest byte first, cleaned as below.
std::string BrandFromCpuidRegisters(const std::uint32_t (&registers)[12]);
// The 48 raw brand bytes as the processor gives them: up to the first NUL, leading spaces and
// tabs removed, Windows-1252 bytes turned into UTF-8 so the log stays valid text. Trailing
// spaces stay: the log shows the brand as the processor spells it.
std::string CleanBrandString(std::string_view raw);
// The first "model name" value of a /proc/cpuinfo text, cleaned the same way; "" when absent.
std::string ModelNameFromCpuInfo(const std::string& cpuinfo);

// Logical processors counted over the lowest 32 bits of the affinity masks, so at most 32.
struct ProcessorCounts {
    int total = 1;      // the machine's processors
    int available = 1;  // the ones this process may run on
};
ProcessorCounts CountProcessors();
// The counts from the configured processor count (the machine's mask is processors 0 to n - 1)
// and the processor numbers the process may use; both 1 when either could not be read.
ProcessorCounts ProcessorCountsFrom(long configured, const std::optional<std::vector<int>>& allowed);

// Physical memory in bytes: the total, and what is available to programs without swapping
// (free memory plus caches the system can drop). Both 0 when the system will not say.
struct MemoryStatus {
    std::int64_t totalBytes = 0;
    std::int64_t freeBytes = 0;
};
MemoryStatus ReadMemoryStatus();
// "MemAvailable:" of a /proc/meminfo text in bytes; nullopt when the line is missing or broken.
std::optional<std::int64_t> MemAvailableFromMeminfo(const std::string& meminfo);

// The desktops the machine shows: the monitors the kernel has lit up (connected and enabled
// display connectors); when that cannot be told, one desktop if a display server is named in
// the environment, else 0.
int CountDesktops();
// The lit connectors below a /sys/class/drm-like directory; 0 when it cannot be read.
int CountLitConnectors(const std::string& drmDirectory);
// The choice above, from the connector count and the WAYLAND_DISPLAY and DISPLAY variables
// (null when unset).
int DesktopCountFrom(int litConnectors, const char* waylandDisplay, const char* x11Display);

// The processor architecture this build was compiled for: "x64", "x86", "arm64", ...
const char* BuildArchitecture();

}  // namespace tk
