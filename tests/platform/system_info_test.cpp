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

}  // namespace
}  // namespace tk
