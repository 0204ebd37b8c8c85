#include "device/uiStdCmd_thread.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits until every background call has finished and released its copy.
bool waitAllFinished(std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (TuiThread::RunningCount() != 0) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A gate the callbacks wait at, so that a test controls when they run.
class Gate {
public:
    void open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    bool waitOpen() {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, 10s, [&] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

TEST(TuiThread, ZeroSizeStartsNothing) {
    ASSERT_TRUE(waitAllFinished());
    bool called = false;
    char byte = 1;
    TuiThread::ThreadCallFunction([&](void*, quint32) { called = true; }, &byte, 0);
    EXPECT_EQ(TuiThread::RunningCount(), 0);
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(called);
}

TEST(TuiThread, CallbackSeesTheBytesAsTheyWereAtTheCall) {
    Gate gate;
    std::mutex m;
    std::array<char, 12> seen{};
    quint32 seenSize = 0;
    std::array<char, 12> buffer{'p', 'o', 'i', 'n', 't', 'e', 'r', ' ', 'd', 'a', 't', 'a'};

    TuiThread::ThreadCallFunction(
        [&](void* data, quint32 size) {
            gate.waitOpen();
            std::lock_guard lock(m);
            seenSize = size;
            std::memcpy(seen.data(), data, std::min<size_t>(size, seen.size()));
        },
        buffer.data(), quint32(buffer.size()));
    buffer.fill('X'); // the caller reuses its buffer at once
    gate.open();

    ASSERT_TRUE(waitAllFinished());
    std::lock_guard lock(m);
    EXPECT_EQ(seenSize, 12u);
    EXPECT_EQ(std::string(seen.data(), seen.size()), "pointer data");
}

TEST(TuiThread, OverlappingCallsEachDeliverTheirOwnBlockOnce) {
    constexpr int kCalls = 100;
    Gate gate;
    std::mutex m;
    std::map<int, int> deliveries; // id -> times delivered
    bool sizesRight = true;

    for (int id = 0; id < kCalls; ++id) {
        // Blocks of different sizes, each starting with its id.
        std::vector<int> block(1 + id % 7, id);
        TuiThread::ThreadCallFunction(
            [&, expectSize = quint32(block.size() * sizeof(int))](void* data, quint32 size) {
                gate.waitOpen();
                int first = 0, last = 0;
                std::memcpy(&first, data, sizeof first);
                std::memcpy(&last, static_cast<char*>(data) + size - sizeof last, sizeof last);
                std::lock_guard lock(m);
                ++deliveries[first];
                if (size != expectSize || last != first) sizesRight = false;
            },
            block.data(), quint32(block.size() * sizeof(int)));
    }
    // All calls are started and held at the gate at the same time.
    EXPECT_EQ(TuiThread::RunningCount(), kCalls);
    gate.open();

    ASSERT_TRUE(waitAllFinished());
    std::lock_guard lock(m);
    EXPECT_TRUE(sizesRight);
    ASSERT_EQ(int(deliveries.size()), kCalls);
    for (const auto& [id, times] : deliveries)
        EXPECT_EQ(times, 1) << "call " << id;
}

TEST(TuiThread, UnassignedOrThrowingCallbackEndsCleanly) {
    int value = 7;
    TuiThread::ThreadCallFunction({}, &value, sizeof value);
    TuiThread::ThreadCallFunction([](void*, quint32) { throw std::runtime_error("callback failed"); }, &value,
                                  sizeof value);
    EXPECT_TRUE(waitAllFinished()) << "both threads end and release their copies";

    // The process still runs calls afterwards.
    std::atomic<int> got{0};
    TuiThread::ThreadCallFunction([&](void* data, quint32) { got = *static_cast<int*>(data); }, &value,
                                  sizeof value);
    ASSERT_TRUE(waitAllFinished());
    EXPECT_EQ(got.load(), 7);
}

} // namespace
