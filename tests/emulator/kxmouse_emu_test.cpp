// kxmouse-emu as the programs see it (through the HID bus's emulator backend) and as a user
// drives it (its command line).

#include "device/pubunit_tellmark_memory.h"
#include "device/pubunit_tellmark_protocol.h"
#include "platform/emulatorwatch.h"
#include "platform/emuwire.h"
#include "platform/errors.h"
#include "platform/hid.h"

#include "support/ChildProcess.h"
#include "support/Emulator.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace platform::hid;

namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t F = CommandHeaderFill;

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// A whole feature report: id, wire header and payload, zero-filled to the id's length.
std::vector<std::uint8_t> report(std::uint8_t id, std::initializer_list<int> start) {
    std::vector<std::uint8_t> r(ReportLengthForId(id), 0);
    r[0] = id;
    std::size_t i = 1;
    for (int v : start)
        r.at(i++) = std::uint8_t(v);
    return r;
}

class EmulatorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { kxtest::ensureCoreApplication(); }

    std::unique_ptr<Device> openVendor(int which = 0) {
        const auto interfaces = currentBackend()->enumerate();
        int seen = 0;
        for (const InterfaceInfo& i : *interfaces) {
            if (i.collection.usage != Usage{0xFFA0, 1} || seen++ != which) continue;
            std::uint32_t error = 0;
            return currentBackend()->open(i.path, error);
        }
        return nullptr;
    }

    QString run(const QStringList& args, int* exitCode = nullptr) {
        QProcess p;
        p.start(kxtest::emulatorProgram(), args);
        p.waitForFinished(10000);
        if (exitCode) *exitCode = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    }

    kxtest::TempEnv env;
};

// The processor time a process has used so far, in seconds.
double cpuSeconds(qint64 pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 14; ++i)
        fields >> field; // state ... cmajflt
    unsigned long long user = 0, system = 0;
    fields >> user >> system;
    return double(user + system) / double(::sysconf(_SC_CLK_TCK));
}

// With no file descriptor left for a new client, the emulator backs off rather than retrying
// accept at once, forever, at full processor load, and serves the waiting clients once
// descriptors are free again.
TEST_F(EmulatorTest, FailedAcceptBacksOffInsteadOfSpinning) {
    const QString socket = env.runtimeDir() + "/kxmouse-emu.sock";
    QProcess emu;
    emu.setChildProcessModifier([] {
        const rlimit few{8, 8}; // the standard three, the socket, the signal descriptor and 3 clients
        ::setrlimit(RLIMIT_NOFILE, &few);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM); // as endWithTestProcess, which this modifier replaces
    });
    emu.start(kxtest::emulatorProgram(), {"serve", "--socket", socket});
    ASSERT_TRUE(emu.waitForStarted());
    ASSERT_TRUE(kxtest::waitUntil([&] {
        std::uint32_t error = 0;
        const int probe = platform::emu::connectTo(socket, error);
        if (probe >= 0) ::close(probe);
        return probe >= 0;
    }));

    std::vector<int> clients;
    for (int i = 0; i < 8; ++i) {
        std::uint32_t error = 0;
        clients.push_back(platform::emu::connectTo(socket, error));
        ASSERT_GE(clients.back(), 0);
    }
    std::this_thread::sleep_for(200ms); // the emulator has run out of descriptors by now
    const double before = cpuSeconds(emu.processId());
    std::this_thread::sleep_for(1500ms);
    const double used = cpuSeconds(emu.processId()) - before;
    EXPECT_LT(used, 0.3) << "the emulator kept retrying accept";

    // Once the first clients leave, the last one is served.
    for (int i = 0; i < 7; ++i)
        ::close(clients[std::size_t(i)]);
    std::uint32_t status = 0;
    const auto reply = platform::emu::request(
        clients[7], platform::emu::MessageWriter(platform::emu::MsgType::List).message(), status);
    EXPECT_TRUE(reply.has_value());
    EXPECT_EQ(status, ERROR_SUCCESS);
    ::close(clients[7]);
    emu.terminate();
    EXPECT_TRUE(emu.waitForFinished(5000));
}

TEST_F(EmulatorTest, PresentsThePointerAndTheVendorCollection) {
    kxtest::Emulator emu(env);
    const auto interfaces = currentBackend()->enumerate();
    ASSERT_EQ(interfaces->size(), 2u);
    const InterfaceInfo& pointer = (*interfaces)[0];
    const InterfaceInfo& vendor = (*interfaces)[1];
    EXPECT_EQ(pointer.collection.usage, (Usage{0x01, 0x02}));
    EXPECT_EQ(vendor.collection.usage, (Usage{0xFFA0, 0x01}));
    EXPECT_EQ(vendor.collection.featureReportLength, 4096);
    EXPECT_EQ(vendor.collection.inputReportLength, 8);
    EXPECT_EQ(vendor.collection.inputReportIds, (std::vector<std::uint8_t>{7, 8}));
    EXPECT_EQ(vendor.hardwareIds.value(0), "HID\\VID_4B58&PID_0001&REV_0100&Col02");
    EXPECT_EQ(vendor.hardwareIds.last(), "HID_DEVICE");

    // The memory starts zero.
    EXPECT_EQ(emu.dump(0, 0x1200), QByteArray(0x1200, '\0'));
}

TEST_F(EmulatorTest, CommandLineChoosesInterfacesIdsAndReports) {
    kxtest::Emulator emu(env, {2, {"USB\\VID_0001&PID_0002", "HID_DEVICE"}, 64});
    const auto interfaces = currentBackend()->enumerate();
    ASSERT_EQ(interfaces->size(), 3u);
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ((*interfaces)[i].hardwareIds, (QStringList{"USB\\VID_0001&PID_0002", "HID_DEVICE"}));
        EXPECT_EQ((*interfaces)[i].collection.featureReportLength, 64);
    }
    EXPECT_NE((*interfaces)[1].path, (*interfaces)[2].path);
}

TEST_F(EmulatorTest, WriteBlockStoresThePayloadAndReadBlockAnswersWithIt) {
    kxtest::Emulator emu(env);
    auto mouse = openVendor();
    ASSERT_TRUE(mouse);

    // op 2: three bytes at 0x1181 (report 2 carries up to 8 payload bytes)
    EXPECT_EQ(mouse->setFeature(report(2, {2, 0x81, 0x11, 3, 0, F, F, 0xAA, 0xBB, 0xCC})), ERROR_SUCCESS);
    EXPECT_EQ(emu.dump(0x1180, 5), bytes({0, 0xAA, 0xBB, 0xCC, 0}));

    // op 3 then a get: the header back, then the bytes read
    EXPECT_EQ(mouse->setFeature(report(2, {3, 0x81, 0x11, 3, 0, F, F})), ERROR_SUCCESS);
    auto answer = report(2, {});
    EXPECT_EQ(mouse->getFeature(answer), ERROR_SUCCESS);
    EXPECT_EQ(answer, report(2, {3, 0x81, 0x11, 3, 0, F, F, 0xAA, 0xBB, 0xCC}));

    // The read is answered once; a get with nothing asked for is empty.
    auto again = report(2, {});
    EXPECT_EQ(mouse->getFeature(again), ERROR_SUCCESS);
    EXPECT_EQ(again, report(2, {}));

    // A long block through report 4.
    std::vector<std::uint8_t> block = report(4, {2, 0x90, 0x00, 65, 0, F, F});
    for (int i = 0; i < 65; ++i)
        block[8 + i] = std::uint8_t(i + 1);
    EXPECT_EQ(mouse->setFeature(block), ERROR_SUCCESS);
    const QByteArray stored = emu.dump(0x90, 65);
    EXPECT_EQ(stored, QByteArray(reinterpret_cast<const char*>(block.data() + 8), 65));
}

TEST_F(EmulatorTest, FirmwareAndHidLayerRefuseWhatTheyCannotTake) {
    kxtest::Emulator emu(env);
    auto mouse = openVendor();
    ASSERT_TRUE(mouse);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> report;
        std::uint32_t expected;
    };
    std::vector<std::uint8_t> longReport2(64, 0);
    longReport2[0] = 2;
    longReport2[1] = 2;
    const Case cases[] = {
        {"write without the fill", report(2, {2, 0x40, 0, 1, 0, 0, 0, 0x77}), ERROR_GEN_FAILURE},
        {"write past the memory", report(2, {2, 0xFF, 0xFF, 2, 0, F, F, 0x77, 0x77}), ERROR_GEN_FAILURE},
        {"write longer than its report", report(2, {2, 0x40, 0, 9, 0, F, F, 0x77}), ERROR_GEN_FAILURE},
        {"read past the memory", report(2, {3, 0xFF, 0xFF, 2, 0, F, F}), ERROR_GEN_FAILURE},
        {"report 2 of 64 bytes", longReport2, ERROR_INVALID_PARAMETER},
        {"an input report id", report(7, {}), ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mouse->setFeature(c.report), c.expected);
    }
    EXPECT_EQ(emu.dump(0, 0x10000), QByteArray(0x10000, '\0'));

    // A read whose answer does not fit the report got.
    EXPECT_EQ(mouse->setFeature(report(2, {3, 0x00, 0x01, 32, 0, F, F})), ERROR_SUCCESS);
    auto small = report(2, {});
    EXPECT_EQ(mouse->getFeature(small), ERROR_GEN_FAILURE);

    // The pointer collection has no feature reports.
    const auto interfaces = currentBackend()->enumerate();
    std::uint32_t error = 0;
    auto pointer = currentBackend()->open(interfaces->at(0).path, error);
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->setFeature(report(2, {6, 0, 0})), ERROR_INVALID_PARAMETER);
}

TEST_F(EmulatorTest, ReportsListsEverySetAndGetAsTheCommandLinePrintsIt) {
    kxtest::Emulator emu(env);
    auto mouse = openVendor();
    ASSERT_EQ(mouse->setFeature(report(2, {6, 1, 0})), ERROR_SUCCESS);
    ASSERT_EQ(mouse->setFeature(report(2, {3, 0x40, 0, 1, 0, F, F})), ERROR_SUCCESS);
    auto answer = report(2, {});
    ASSERT_EQ(mouse->getFeature(answer), ERROR_SUCCESS);

    int exitCode = -1;
    const QString printed = run({"ctl", "--socket", emu.socketPath(), "reports"}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(printed, "set 2 16 02060100000000000000000000000000\n"
                       "set 2 16 020340000100"
                       "5a5a"
                       "0000000000000000\n"
                       "get 2 16 020340000100"
                       "5a5a"
                       "0000000000000000\n");
    EXPECT_EQ(emu.reports().size(), 3u);

    EXPECT_EQ(run({"ctl", "--socket", emu.socketPath(), "clear"}, &exitCode), "");
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(emu.reports().empty());
}

TEST_F(EmulatorTest, CommandLineRefusesWhatItCannotDo) {
    kxtest::Emulator emu(env);
    struct Case {
        QStringList args;
        int exitCode;
        const char* says;
    };
    const QString s = emu.socketPath();
    const Case cases[] = {
        {{}, 2, "usage"},
        {{"serve"}, 2, "--socket"},
        {{"serve", "--socket", s, "--interfaces", "0"}, 2, "1 to 8"},
        {{"serve", "--socket", s, "--max-feature", "100"}, 2, "--max-feature"},
        {{"serve", "--socket", s}, 1, "another emulator"},
        {{"ctl", "--socket", s, "dump", "0x10000", "1"}, 1, "memory"},
        {{"ctl", "--socket", s, "input", "8", "zz"}, 1, "hex"},
        {{"ctl", "--socket", s, "input", "8", "0102030405060708"}, 1, "at most 7"},
        {{"ctl", "--socket", s, "input", "9", "01"}, 1, "no input report 9"},
        {{"ctl", "--socket", s, "eject"}, 1, "unknown command"},
        {{"ctl", "--socket", env.runtimeDir() + "/none", "reports"}, 1, "no mouse emulator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        int exitCode = -1;
        const QString out = run(c.args, &exitCode);
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_TRUE(out.contains(c.says)) << out.toStdString();
    }
    // Still serving.
    EXPECT_EQ(emu.dump(0x40, 2), QByteArray(2, '\0'));
}

// Each mistake on the command line gets an answer that names it, not one vague answer such as
// "unknown command": numbers that are not numbers and numbers out of range, odd hex, known
// commands with the wrong number of words, unknown options and options after the command. A
// dump past the end of the memory is refused rather than answered with fewer bytes than asked.
TEST_F(EmulatorTest, CommandLineErrorsSayWhatIsWrong) {
    kxtest::Emulator emu(env);
    const QString s = emu.socketPath();
    struct Case {
        QStringList args;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {{"ctl", "--socket", s, "dump", "12x", "4"},
         1,
         "ADDR \"12x\" is not a number (write it in decimal, or in hex after 0x)"},
        {{"ctl", "--socket", s, "dump", "0x", "4"}, 1, "ADDR \"0x\" is not a number"},
        {{"ctl", "--socket", s, "dump", " 1", "4"}, 1, "ADDR \" 1\" is not a number"},
        {{"ctl", "--socket", s, "dump", "0x10000", "1"}, 1, "ADDR 0x10000 is out of range (0x0 to 0xFFFF)"},
        {{"ctl", "--socket", s, "dump", "0", "65537"}, 1, "LEN 65537 is out of range (0 to 65536)"},
        {{"ctl", "--socket", s, "dump", "0", "99999999999999999999999"}, 1, "is out of range"},
        {{"ctl", "--socket", s, "dump", "0xFFFF", "2"},
         1,
         "2 bytes from 0xFFFF run past the end of the memory"},
        {{"ctl", "--socket", s, "dump", "1"}, 1, "dump takes ADDR LEN; 1 given"},
        {{"ctl", "--socket", s, "reports", "all"}, 1, "reports takes no arguments; 1 given"},
        {{"ctl", "--socket", s, "input", "0", "01"}, 1, "ID 0 is out of range (1 to 255)"},
        {{"ctl", "--socket", s, "input", "0x108", "01"}, 1, "ID 0x108 is out of range (0x1 to 0xFF)"},
        {{"ctl", "--socket", s, "input", "8", "010"}, 1, "HEX \"010\" has an odd number of hex digits"},
        {{"ctl", "--socket", s, "input", "8", "0g"}, 1, "'g' is not a hex digit"},
        {{"ctl", "--socket", s, "reports", "--verbose"},
         2,
         "option --verbose comes after the command \"reports\""},
        {{"ctl", "reports", "--socket", s}, 2, "option --socket comes after the command \"reports\""},
        {{"ctl", "--verbose", "--socket", s, "reports"}, 2, "unknown option --verbose for ctl"},
        {{"ctl", "--socket", s}, 2, "ctl needs a command: reports, clear, dump ADDR LEN"},
        {{"serve", "--socket", s, "--verbose"}, 2, "unknown option --verbose for serve"},
        {{"serve", "--interfaces", "two", "--socket", s}, 2, "--interfaces \"two\" is not a number"},
        {{"serve", "--interfaces", "9", "--socket", s}, 2, "--interfaces 9 is out of range (1 to 8)"},
        {{"serve", "--socket"}, 2, "--socket needs a value"},
        {{"serve", "--socket", s, "--max-feature", "8"},
         2,
         "--max-feature takes 16, 64, 1024, 2048 or 4096, not 8"},
        {{"serve", "--socket", s, "--max-feature", "0x40k"}, 2, "--max-feature \"0x40k\" is not a number"},
        {{"reports"}, 2, "reports is a control command: kxmouse-emu ctl --socket PATH reports"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        int exitCode = -1;
        const QString out = run(c.args, &exitCode);
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.says))) << out.toStdString();
    }
    // What is in range is taken in either form, up to the last byte.
    EXPECT_EQ(run({"ctl", "--socket", s, "dump", "0xfffe", "2"}), "0000\n");
    EXPECT_EQ(run({"ctl", "--socket", s, "dump", "65535", "0x1"}), "00\n");
}

// serve says where it listens, so that whoever starts it by hand can tell where it is.
TEST_F(EmulatorTest, ServeSaysWhereItListens) {
    const QString socket = env.runtimeDir() + "/kxmouse-emu.sock";
    QProcess emu;
    kxtest::endWithTestProcess(emu);
    emu.start(kxtest::emulatorProgram(), {"serve", "--socket", socket});
    ASSERT_TRUE(emu.waitForReadyRead(10000));
    EXPECT_EQ(QString::fromUtf8(emu.readLine()),
              QStringLiteral("kxmouse-emu: listening on %1 (KX_MOUSE_EMULATOR=%1)\n").arg(socket));
    emu.terminate();
    EXPECT_TRUE(emu.waitForFinished(5000));
}

// --quiet keeps the line per command off the terminal (scripts/run.sh's unplug and plug commands
// stay in view); what a user acts on, an unplug or a plug, is still said.
TEST_F(EmulatorTest, QuietServeSaysNoLinePerCommandButStillSaysUnplugs) {
    const QString socket = env.runtimeDir() + "/kxmouse-emu.sock";
    env.setVar("KX_MOUSE_EMULATOR", socket.toStdString());
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "--quiet" : "default");
        QStringList args{"serve", "--socket", socket};
        if (quiet) args << "--quiet";
        QProcess emu;
        kxtest::endWithTestProcess(emu);
        emu.start(kxtest::emulatorProgram(), args);
        ASSERT_TRUE(emu.waitForReadyRead(10000)); // listening
        {
            auto mouse = openVendor();
            ASSERT_TRUE(mouse);
            EXPECT_EQ(mouse->setFeature(report(2, {6, 0, 0})), ERROR_SUCCESS); // the write opens
            EXPECT_EQ(mouse->setFeature(report(2, {1, 1, 3})), ERROR_SUCCESS); // command 1
        }
        run({"ctl", "--socket", socket, "unplug"});
        emu.terminate();
        ASSERT_TRUE(emu.waitForFinished(5000));
        const QString said = QString::fromUtf8(emu.readAllStandardError());
        EXPECT_EQ(said.contains("kxmouse-emu: write opened (0 0)\n"), !quiet) << said.toStdString();
        EXPECT_EQ(said.contains("kxmouse-emu: command 1 with 1 3\n"), !quiet) << said.toStdString();
        EXPECT_TRUE(said.contains("kxmouse-emu: unplugged\n")) << said.toStdString();
    }
}

TEST_F(EmulatorTest, TakesOverAStaleSocketButNoOtherFile) {
    const QString path = env.runtimeDir() + "/kxmouse-emu.sock";
    {
        // A socket whose emulator died without removing it.
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, path.toLocal8Bit().constData());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
    }
    {
        kxtest::Emulator emu(env);
        EXPECT_EQ(currentBackend()->enumerate()->size(), 2u);
    }
    EXPECT_FALSE(QFile::exists(path)); // removed on the way out

    kxtest::writeFile(path, "not a socket");
    int exitCode = 0;
    EXPECT_TRUE(run({"serve", "--socket", path}, &exitCode).contains("not a socket"));
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(EmulatorTest, ServesSeveralClientsAtOnce) {
    kxtest::Emulator emu(env, {2});
    auto first = openVendor(0);
    auto second = openVendor(1);
    auto firstAgain = openVendor(0);
    ASSERT_TRUE(first && second && firstAgain);

    EXPECT_EQ(first->setFeature(report(2, {2, 0x10, 0, 1, 0, F, F, 0x11})), ERROR_SUCCESS);
    EXPECT_EQ(second->setFeature(report(2, {2, 0x11, 0, 1, 0, F, F, 0x22})), ERROR_SUCCESS);
    EXPECT_EQ(currentBackend()->enumerate()->size(), 3u); // a one-shot client in between
    EXPECT_EQ(emu.dump(0x10, 2), bytes({0x11, 0x22}));    // one mouse, one memory

    // An input report reaches every open handle of every interface that sends it.
    emu.input(8, bytes({0x02, 0x03}));
    StopSignal stop;
    for (Device* d : {first.get(), second.get(), firstAgain.get()}) {
        std::vector<std::uint8_t> buffer(8);
        const ReadResult r = d->readInput(buffer, stop);
        ASSERT_EQ(r.status, ReadResult::Status::Report);
        EXPECT_EQ(buffer, (std::vector<std::uint8_t>{8, 2, 3, 0, 0, 0, 0, 0}));
    }
}

// "input 8 0101" plays the mouse's mode key: the mouse switches to mode 2 itself, so its
// active-mode byte (0x0040) names it before the report goes out; other reports leave the mode.
TEST_F(EmulatorTest, TheModeKeysReportSwitchesTheMouseBeforeItIsSent) {
    kxtest::Emulator emu(env);
    auto mouse = openVendor();
    ASSERT_TRUE(mouse);
    struct Case {
        int id;
        const char* data;
        const char* mode; // the active-mode byte afterwards
    } cases[] = {
        {8, "0101", "01"},   {8, "0203", "01"}, // a DPI level
        {8, "0102", "01"},                      // no mode 3
        {7, "000040", "01"},                    // a key of report 7
        {8, "01", "01"},                        // no mode named
        {8, "0100", "00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.data);
        emu.input(c.id, QByteArray::fromHex(c.data));
        EXPECT_EQ(emu.dump(DeviceAddrActiveMode, 1).toHex(), c.mode);
        StopSignal stop;
        std::vector<std::uint8_t> buffer(8);
        ASSERT_EQ(mouse->readInput(buffer, stop).status, ReadResult::Status::Report) << "the report is sent";
        const QByteArray data = QByteArray::fromHex(c.data);
        EXPECT_EQ(buffer[0], c.id);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer.data() + 1), data.size()), data);
    }
}

TEST_F(EmulatorTest, UnplugEndsHandlesAndPlugBringsTheInterfacesBack) {
    kxtest::Emulator emu(env);
    auto mouse = openVendor();
    ASSERT_EQ(mouse->setFeature(report(2, {2, 0x40, 0, 1, 0, F, F, 0x01})), ERROR_SUCCESS);

    platform::hid::EmulatorWatch watch(emu.socketPath());
    ASSERT_TRUE(watch.isConnected());
    QStringList removed, arrived;
    QObject::connect(&watch, &EmulatorWatch::interfaceRemoved, [&](const QString& p) { removed << p; });
    QObject::connect(&watch, &EmulatorWatch::interfaceArrived, [&](const QString& p) { arrived << p; });

    emu.unplug();
    StopSignal stop;
    std::vector<std::uint8_t> buffer(8);
    const ReadResult r = mouse->readInput(buffer, stop);
    EXPECT_EQ(r.status, ReadResult::Status::Failed);
    EXPECT_EQ(r.error, ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(mouse->setFeature(report(2, {6, 0, 0})), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_TRUE(currentBackend()->enumerate()->empty());
    EXPECT_FALSE(openVendor());
    EXPECT_THROW(emu.input(8, bytes({1})), std::runtime_error);

    const QStringList paths{"kxmouse-emu#col01", "kxmouse-emu#col02"};
    ASSERT_TRUE(kxtest::waitUntil([&] { return removed.size() == 2; }));
    EXPECT_EQ(removed, paths);
    EXPECT_TRUE(arrived.isEmpty());

    emu.unplug(); // already out: no second notice
    emu.plug();
    ASSERT_TRUE(kxtest::waitUntil([&] { return arrived.size() == 2; }));
    EXPECT_EQ(arrived, paths);
    kxtest::runEventsFor(50);
    EXPECT_EQ(removed.size(), 2);

    auto again = openVendor();
    ASSERT_TRUE(again);
    EXPECT_EQ(emu.dump(0x40, 1), bytes({0x01})); // the memory survives an unplug
}

TEST_F(EmulatorTest, UnplugAtTakesTheReportsBeforeTheKthAndThenGoes) {
    kxtest::Emulator emu(env);
    auto mouse = openVendor();
    const auto write = [](int value) { return report(2, {2, 0x40, 0, 1, 0, F, F, value}); };
    emu.unplugAt(3);
    ASSERT_EQ(mouse->setFeature(write(1)), ERROR_SUCCESS);
    std::vector<std::uint8_t> answer(ReportLengthForId(2));
    answer[0] = 2;
    ASSERT_EQ(mouse->getFeature(answer), ERROR_SUCCESS); // a get counts as a report too
    EXPECT_EQ(mouse->setFeature(write(3)), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_TRUE(currentBackend()->enumerate()->empty());
    EXPECT_EQ(emu.reports().size(), 2u) << "the third report never reached the mouse";
    EXPECT_EQ(emu.dump(0x40, 1), bytes({0x01}));

    // Plugging in disarms it; a new count starts from the next command.
    EXPECT_THROW(emu.unplugAt(1), std::runtime_error) << "nothing to unplug";
    emu.plug();
    auto again = openVendor();
    ASSERT_TRUE(again);
    ASSERT_EQ(again->setFeature(write(4)), ERROR_SUCCESS);
    emu.unplugAt(1);
    emu.unplug();
    emu.plug();
    again = openVendor();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->setFeature(write(5)), ERROR_SUCCESS) << "unplug and plug disarmed it";
    EXPECT_EQ(emu.dump(0x40, 1), bytes({0x05}));

    int exitCode = 0;
    const QString refused = run({"ctl", "--socket", emu.socketPath(), "unplug-at", "0"}, &exitCode);
    EXPECT_NE(exitCode, 0);
    EXPECT_TRUE(refused.contains("unplug-at")) << refused.toStdString();
}

TEST_F(EmulatorTest, WatchWithoutAnEventLoopPollsItsSocket) {
    auto emu = std::make_unique<kxtest::Emulator>(env);
    platform::hid::EmulatorWatch watch(emu->socketPath());
    QStringList removed;
    bool lost = false;
    QObject::connect(&watch, &EmulatorWatch::interfaceRemoved, [&](const QString& p) { removed << p; });
    QObject::connect(&watch, &EmulatorWatch::connectionLost, [&] { lost = true; });
    emu->unplug();
    pollfd p{watch.fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    watch.processPending();
    EXPECT_EQ(removed.size(), 2);

    emu.reset(); // the emulator ends
    p = {watch.fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    watch.processPending();
    EXPECT_TRUE(lost);
    EXPECT_FALSE(watch.isConnected());

    EXPECT_FALSE(platform::hid::EmulatorWatch(env.runtimeDir() + "/none").isConnected());
}

TEST_F(EmulatorTest, MalformedMessagesGetAnErrorAndTheEmulatorGoesOn) {
    kxtest::Emulator emu(env);
    std::uint32_t error = 0;
    const int fd = platform::emu::connectTo(emu.socketPath(), error);
    ASSERT_GE(fd, 0);
    const QByteArray garbage[] = {
        QByteArray(1, 'Z'),                      // unknown type
        bytes({'O', 0xFF, 0xFF, 0xFF, 0x7F}),    // a text longer than the message
        bytes({'G', 2}),                         // a get without its length
        bytes({'S', 0x10, 0, 0, 0, 1}),          // a report shorter than it says
        bytes({'C', 0xFF, 0xFF}),                // 65,535 words that are not there
        bytes({'G', 2, 0xFF, 0xFF, 0xFF, 0xFF}), // a get of four gigabytes
    };
    for (const QByteArray& m : garbage) {
        std::uint32_t status = 0;
        ASSERT_TRUE(platform::emu::request(fd, m, status).has_value());
        EXPECT_NE(status, ERROR_SUCCESS);
    }
    ::close(fd);
    EXPECT_EQ(currentBackend()->enumerate()->size(), 2u);
}

} // namespace
