#include "platform/osinfo.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

namespace {

using namespace platform;

TEST(OsInfoTest, ThisHostIsNoWindowsAndReportsItsOwnArchitectureAndBitness) {
    const OsFacts facts = osFacts();
    EXPECT_EQ(facts.platformId, 0u);
    utsname names{};
    ASSERT_EQ(::uname(&names), 0);
    ASSERT_TRUE(facts.nativeArchitecture.has_value());
    EXPECT_EQ(*facts.nativeArchitecture, architectureFromMachine(QString::fromLatin1(names.machine)));
    EXPECT_EQ(facts.process64, sizeof(void*) == 8);
    ASSERT_TRUE(facts.wow64.has_value());
    if (facts.process64) {
        EXPECT_FALSE(*facts.wow64);
    }
    EXPECT_FALSE(facts.productType.has_value()) << "there is no extended version query to answer";
}

TEST(OsInfoTest, MachineNamesMapToArchitectureCodes) {
    const struct {
        const char* machine;
        std::uint16_t code;
    } cases[] = {
        {"x86_64", PROCESSOR_ARCHITECTURE_AMD64},    {"aarch64", PROCESSOR_ARCHITECTURE_ARM64},
        {"i386", PROCESSOR_ARCHITECTURE_INTEL},      {"i686", PROCESSOR_ARCHITECTURE_INTEL},
        {"riscv64", PROCESSOR_ARCHITECTURE_UNKNOWN}, {"armv7l", PROCESSOR_ARCHITECTURE_UNKNOWN},
        {"", PROCESSOR_ARCHITECTURE_UNKNOWN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(architectureFromMachine(QString::fromLatin1(c.machine)), c.code) << c.machine;
}

TEST(OsInfoTest, InjectedFactsReplaceTheHostsUntilRestored) {
    const OsFacts host = osFacts();
    OsFacts xp64;
    xp64.platformId = VER_PLATFORM_WIN32_NT;
    xp64.majorVersion = 5;
    xp64.minorVersion = 2;
    xp64.servicePack = "Service Pack 2";
    xp64.productType = VER_NT_WORKSTATION;
    EXPECT_FALSE(setOsFacts(xp64).has_value()) << "nothing was injected before";
    EXPECT_EQ(osFacts().minorVersion, 2u);
    EXPECT_EQ(osFacts().servicePack, "Service Pack 2");
    const auto previous = setOsFacts(std::nullopt);
    ASSERT_TRUE(previous.has_value());
    EXPECT_EQ(previous->majorVersion, 5u);
    EXPECT_EQ(osFacts().platformId, host.platformId);
    EXPECT_EQ(osFacts().nativeArchitecture, host.nativeArchitecture);
}

} // namespace
