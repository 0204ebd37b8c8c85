// kxfilter-emu as the programs see it: what it answers to each control request and the line it
// logs, and that a client dying mid-request does not stop it.

#include "device/pubunit_tellmark_cpiunit.h"
#include "device/pubunit_tellmark_protocol.h"
#include "platform/ctldev.h"
#include "platform/errors.h"

#include "support/FilterEmulator.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <csignal>
#include <cstring>
#include <functional>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString Device = "usbrvtk00001";

QByteArray imageOf(const CPI_UNIT& table) {
    return QByteArray(reinterpret_cast<const char*>(&table), sizeof table);
}

// A table as the monitor sends it.
CPI_UNIT goodTable() {
    CPI_UNIT t{};
    t.password = DeviceCommandTag;
    t.NeedApplyNewCPI = 1;
    t.ReportLength = 8;
    t.X_LowByte = 2, t.X_HighByte = 3, t.Y_LowByte = 4, t.Y_HighByte = 5;
    t.CurrentCpi = 9;
    for (int i = 0; i < CpiLevelCount; ++i) {
        t.HWCpi[i] = {1, 500u * std::uint32_t(i + 1), 500u * std::uint32_t(i + 1)};
        t.STCpi[i] = {1, 400u * std::uint32_t(i + 1), 800u * std::uint32_t(i + 1)};
        t.XYCpiRate[i] = {80, 160};
    }
    t.XYCpiRate[9] = {CpiRateMax, 0};
    return t;
}

CPI_UNIT changed(const std::function<void(CPI_UNIT&)>& change) {
    CPI_UNIT t = goodTable();
    change(t);
    return t;
}

// The 2-byte request of a level.
QByteArray level(std::uint16_t value) {
    QByteArray bytes(2, '\0');
    bytes[0] = char(value & 0xFF);
    bytes[1] = char(value >> 8);
    return bytes;
}

std::uint32_t send(std::uint32_t code, QByteArray& bytes) {
    const int handle =
        platform::ctldev::open(QString::fromLatin1(platform::ctldev::DevicePathPrefix) + Device);
    if (handle < 0) return ERROR_NOT_READY;
    const std::uint32_t status = platform::ctldev::control(
        handle, code, std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), std::size_t(bytes.size())));
    platform::ctldev::close(handle);
    return status;
}

class FilterEmulatorTest : public ::testing::Test {
protected:
    kxtest::TempEnv env;
};

TEST_F(FilterEmulatorTest, ChecksEachRequestAndLogsIt) {
    kxtest::FilterEmulator filter(env, Device);
    const struct {
        const char* name;
        std::uint32_t code;
        QByteArray bytes;
        std::uint32_t status;
    } cases[] = {
        {"a good table", IOCTL_SET_CPI_UNIT, imageOf(goodTable()), ERROR_SUCCESS},
        {"a good level", IOCTL_SET_CURRENT_CPI, level(9), ERROR_SUCCESS},
        {"level 0", IOCTL_SET_CURRENT_CPI, level(0), ERROR_SUCCESS},
        {"wrong password", IOCTL_SET_CPI_UNIT, imageOf(changed([](CPI_UNIT& t) { t.password = 0x1234; })),
         ERROR_ACCESS_DENIED},
        {"237 bytes", IOCTL_SET_CPI_UNIT, imageOf(goodTable()).left(237), ERROR_INVALID_PARAMETER},
        {"239 bytes", IOCTL_SET_CPI_UNIT, imageOf(goodTable()) + '\0', ERROR_INVALID_PARAMETER},
        {"table level 10", IOCTL_SET_CPI_UNIT, imageOf(changed([](CPI_UNIT& t) { t.CurrentCpi = 10; })),
         ERROR_INVALID_PARAMETER},
        {"level 10", IOCTL_SET_CURRENT_CPI, level(10), ERROR_INVALID_PARAMETER},
        {"level 0xFFFF", IOCTL_SET_CURRENT_CPI, level(0xFFFF), ERROR_INVALID_PARAMETER},
        {"a level of 3 bytes", IOCTL_SET_CURRENT_CPI, level(1) + '\0', ERROR_INVALID_PARAMETER},
        {"ratio -1", IOCTL_SET_CPI_UNIT, imageOf(changed([](CPI_UNIT& t) { t.XYCpiRate[4].Y = -1; })),
         ERROR_INVALID_PARAMETER},
        {"Y high byte at the report length", IOCTL_SET_CPI_UNIT,
         imageOf(changed([](CPI_UNIT& t) { t.Y_HighByte = 8; })), ERROR_INVALID_PARAMETER},
        {"X low byte past a shorter report", IOCTL_SET_CPI_UNIT,
         imageOf(changed([](CPI_UNIT& t) { t.ReportLength = 2; })), ERROR_INVALID_PARAMETER},
        {"unknown code", 0x80008008, level(1), ERROR_INVALID_FUNCTION},
        {"unknown code, no bytes", 0x22, QByteArray(), ERROR_INVALID_FUNCTION},
    };
    QStringList expectedLog;
    for (const auto& c : cases) {
        QByteArray bytes = c.bytes;
        EXPECT_EQ(send(c.code, bytes), c.status) << c.name;
        if (c.status == ERROR_SUCCESS) {
            EXPECT_EQ(bytes, c.bytes) << c.name << ": the bytes come back as sent";
        }
        expectedLog << QString::asprintf("0x%08X %d %u ", c.code, int(c.bytes.size()), c.status) +
                           QString::fromLatin1(c.bytes.toHex());
    }
    EXPECT_EQ(filter.logLines().join('\n').toStdString(), expectedLog.join('\n').toStdString());
    EXPECT_TRUE(expectedLog.at(0).startsWith("0x80008004 238 0 584b0100080002030405"));
    EXPECT_EQ(expectedLog.at(1).toStdString(), "0x8000800C 2 0 0900");
}

TEST_F(FilterEmulatorTest, AClientKilledMidRequestDoesNotStopTheNext) {
    kxtest::FilterEmulator filter(env, Device);
    const QString path = QString::fromLatin1(platform::ctldev::DevicePathPrefix) + Device;
    // The request goes out whole, then the client dies before it reads the answer; another dies
    // connected without a word.
    std::uint8_t request[10] = {0x0C, 0x80, 0x00, 0x80, 2, 0, 0, 0, 3, 0};
    for (bool sendFirst : {true, false}) {
        const int handle = platform::ctldev::open(path);
        ASSERT_GE(handle, 0);
        const pid_t child = ::fork();
        if (child == 0) {
            if (sendFirst) ::send(handle, request, sizeof request, MSG_NOSIGNAL);
            ::pause();
            ::_exit(0);
        }
        platform::ctldev::close(handle); // only the child holds the connection now
        if (sendFirst) {
            ASSERT_TRUE(kxtest::waitUntil([&] { return filter.logLines().size() == 1; }, 3000));
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    QByteArray bytes = level(4);
    EXPECT_EQ(send(IOCTL_SET_CURRENT_CPI, bytes), ERROR_SUCCESS);
    EXPECT_EQ(filter.logLines().join('\n').toStdString(), "0x8000800C 2 0 0300\n0x8000800C 2 0 0400");
}

TEST_F(FilterEmulatorTest, CommandLine) {
    const struct {
        QStringList args;
        int exitCode;
        const char* says;
    } cases[] = {
        {{"serve"}, 2, "serve needs --device NAME"},
        {{"serve", "--device"}, 2, "--device needs a value"},
        {{"serve", "--device", "x", "--port", "1"}, 2, "unknown option --port"},
        {{"serve", "--device", "../x"}, 1, "cannot name a control device"},
        {{"serve", "--device", "x", "--log", env.path("no/such/folder/log")}, 1, "cannot open the log"},
        {{"stop"}, 2, "unknown command stop"},
        {{"--help"}, 0, "kxfilter-emu serve --device NAME"},
    };
    for (const auto& c : cases) {
        QProcess p;
        p.start(kxtest::filterEmulatorProgram(), c.args);
        ASSERT_TRUE(p.waitForFinished(10000)) << c.says;
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.says;
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).contains(c.says))
            << c.says;
    }
}

} // namespace
