// The machine's facts as Windows tells them: its version, processor, memory and displays.
#include <windows.h>

#include <bit>
#include <cstdint>

#include "platform/system_info.h"
#include "platform/windows_text.h"

namespace tk {

namespace {

using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOEXW*);

// The version as the system itself has it: RtlGetVersion, unlike GetVersionEx, is not told a
// smaller number by the compatibility layer.
bool RealNtVersion(SystemVersion& version) {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) return false;
    const auto call =
        reinterpret_cast<RtlGetVersionCall>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    if (call == nullptr) return false;
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (call(&info) != 0) return false;
    version.major = static_cast<int>(info.dwMajorVersion);
    version.minor = static_cast<int>(info.dwMinorVersion);
    version.workstation = info.wProductType == VER_NT_WORKSTATION;
    return true;
}

int CountMask(DWORD_PTR mask) {
    return std::popcount(static_cast<std::uint32_t>(mask & 0xFFFFFFFFu));
}

}  // namespace

int OperatingSystemCode() {
    OSVERSIONINFOEXA info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) return kOtherOperatingSystem;
#pragma GCC diagnostic pop
    SystemVersion version;
    version.minor = static_cast<int>(info.dwMinorVersion);
    version.major = static_cast<int>(info.dwMajorVersion);
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        version.family = SystemFamily::kWindows9x;
    } else if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        version.family = SystemFamily::kWindowsNt;
        version.workstation = info.wProductType == VER_NT_WORKSTATION;
        RealNtVersion(version);
    }
    return OperatingSystemCodeFor(version);
}

std::string CpuBrandName() {
    std::string brand = CpuidBrandName();
    if (!brand.empty()) return brand;
    // Processors without the brand leaves: the name Windows keeps for the first processor.
    wchar_t name[128] = {};
    DWORD size = sizeof name - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                     L"ProcessorNameString", RRF_RT_REG_SZ, nullptr, name, &size) != ERROR_SUCCESS)
        return "";
    return CleanBrandString(Utf8FromWide(name));
}

ProcessorCounts CountProcessors() {
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || system == 0) return {};
    return {CountMask(system), CountMask(process)};
}

MemoryStatus ReadMemoryStatus() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return {};
    return {static_cast<std::int64_t>(status.ullTotalPhys), static_cast<std::int64_t>(status.ullAvailPhys)};
}

int CountLitConnectors(const std::string&) {
    return 0;  // Windows says which displays show the desktop itself (CountDesktops)
}

int CountDesktops() {
    int attached = 0;
    DISPLAY_DEVICEW device{};
    device.cb = sizeof device;
    for (DWORD index = 0; EnumDisplayDevicesW(nullptr, index, &device, 0); ++index) {
        if (device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) ++attached;
        device.cb = sizeof device;
    }
    if (attached > 0) return attached;
    // No device list: one desktop when the display can be drawn on at all.
    const HDC display = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    if (display == nullptr) return 0;
    DeleteDC(display);
    return 1;
}

}  // namespace tk
