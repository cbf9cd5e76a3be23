// The processor's brand as the log shows it: read from CPUID and cleaned. What the brand says
// depends on the machine, so only its shape is checked against the real processor.
#include "platform/system_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tk {
namespace {

// The registers a processor would return for a 48-byte brand: four bytes a register, lowest first.
void PackRegisters(const std::string& brand48, std::uint32_t (&registers)[12]) {
    ASSERT_EQ(brand48.size(), 48u);
    for (int i = 0; i < 12; ++i) {
        registers[i] = 0;
        for (int k = 3; k >= 0; --k)
            registers[i] = (registers[i] << 8) | static_cast<unsigned char>(brand48[i * 4 + k]);
    }
}

std::string Padded(std::string text, char fill = '\0') {
    EXPECT_LE(text.size(), 48u) << text;
    text.resize(48, fill);
    return text;
}

TEST(SystemInfoTest, CpuidRegistersSpellTheBrandInLeafAndRegisterOrder) {
    const std::string full = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstu";  // 48, no NUL
    const struct {
        std::string raw;
        std::string brand;
    } cases[] = {
        {full, full},
        {Padded("      Intel(R) Xeon(R) CPU E5-2680 @ 2.70GHz"), "Intel(R) Xeon(R) CPU E5-2680 @ 2.70GHz"},
        {Padded("AMD EPYC 7763 64-Core Processor", ' '), Padded("AMD EPYC 7763 64-Core Processor", ' ')},
        {Padded(std::string(" \t Virtual CPU\0left over", 24)), "Virtual CPU"},  // blanks, then a NUL
        {Padded(std::string("Virtual CPU\0left over", 21), 'x'), "Virtual CPU"},
        {Padded("", ' '), ""},
        {Padded(""), ""},
        {Padded(std::string("\0Hidden", 7), 'x'), ""},
    };
    for (const auto& c : cases) {
        std::uint32_t registers[12];
        PackRegisters(c.raw, registers);
        EXPECT_EQ(BrandFromCpuidRegisters(registers), c.brand) << c.raw;
    }
}

TEST(SystemInfoTest, TheProcessorsOwnBrandIsReadAndTrimmed) {
    const std::string brand = CpuBrandName();
    EXPECT_EQ(brand.find('\0'), std::string::npos);
    EXPECT_EQ(brand.find_first_of("\r\n"), std::string::npos);
    if (!brand.empty()) {
        EXPECT_EQ(std::string(" \t").find(brand.front()), std::string::npos) << brand;
    }
#if defined(__i386__) || defined(__x86_64__)
    // Every 64-bit x86 processor, real or virtual, names itself; the log prefers that name.
    const std::string cpuid = CpuidBrandName();
    EXPECT_FALSE(cpuid.empty());
    EXPECT_EQ(cpuid.find('\0'), std::string::npos) << cpuid;
    if (!cpuid.empty()) {
        EXPECT_EQ(std::string(" \t").find(cpuid.front()), std::string::npos) << cpuid;
    }
    EXPECT_LE(cpuid.size(), 48u * 3);  // at most three UTF-8 bytes for each brand byte
    EXPECT_EQ(brand, cpuid);
#else
    EXPECT_EQ(CpuidBrandName(), "");
#endif
}

// The code the log and the locale's choice read off a Windows version: each release, both
// sides of every line a server draws, and what no table names.
TEST(SystemInfoTest, EachWindowsVersionHasItsCode) {
    using F = SystemFamily;
    const struct {
        SystemVersion version;
        int code;
    } kCases[] = {
        {{F::kWindows9x, 4, 0, true}, 10},    {{F::kWindows9x, 4, 10, true}, 30},
        {{F::kWindows9x, 4, 90, true}, 40},   {{F::kWindows9x, 4, 3, true}, 200},
        {{F::kWindowsNt, 3, 51, true}, 5},    {{F::kWindowsNt, 4, 0, false}, 20},
        {{F::kWindowsNt, 5, 0, true}, 50},    {{F::kWindowsNt, 5, 1, true}, 60},
        {{F::kWindowsNt, 5, 2, true}, 60},    {{F::kWindowsNt, 5, 2, false}, 65},
        {{F::kWindowsNt, 6, 0, true}, 70},    {{F::kWindowsNt, 6, 0, false}, 75},
        {{F::kWindowsNt, 6, 1, true}, 80},    {{F::kWindowsNt, 6, 1, false}, 85},
        {{F::kWindowsNt, 6, 2, true}, 90},    {{F::kWindowsNt, 6, 2, false}, 95},
        {{F::kWindowsNt, 6, 3, true}, 100},   {{F::kWindowsNt, 6, 3, false}, 105},
        {{F::kWindowsNt, 6, 4, true}, 200},   {{F::kWindowsNt, 10, 0, true}, 110},
        {{F::kWindowsNt, 10, 0, false}, 110}, {{F::kWindowsNt, 10, 1, true}, 200},
        {{F::kWindowsNt, 11, 0, true}, 200},  {{F::kWindowsNt, 5, 3, true}, 200},
        {{F::kOther, 10, 0, true}, 200},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(OperatingSystemCodeFor(c.version), c.code)
            << "family " << static_cast<int>(c.version.family) << ", " << c.version.major << "."
            << c.version.minor << (c.version.workstation ? " workstation" : " server");
    }
}

}  // namespace
}  // namespace tk
