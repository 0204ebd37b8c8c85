#pragma once
// The one-shot background call: hand over a byte block and a callback, and a thread of its own
// calls the callback once with a private copy of the block. The caller does not wait and may
// reuse its buffer at once. Used for work that must not hold up the main thread (setting the
// desktop's pointer parameters during Apply).

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>

// Called on the background thread with the copy of the caller's bytes; the callee knows
// their layout. The copy belongs to the call and is released when the callback returns.
using TThreadCallFunction = std::function<void(void* Buffer, quint32 BufferSize)>;

class TuiThread {
public:
    ~TuiThread();
    TuiThread(const TuiThread&) = delete;
    TuiThread& operator=(const TuiThread&) = delete;

    // Copies BufferSize bytes from Buffer and starts a thread that calls Func once with the
    // copy. A size of 0 does nothing: no thread, no call. The thread, its copy and this
    // object are released when the call ends; nobody joins it.
    static void ThreadCallFunction(TThreadCallFunction Func, const void* Buffer, quint32 BufferSize);

    // Calls started and not yet finished (their copy not yet released), for an orderly
    // shutdown and for checking that nothing is left behind.
    static int RunningCount() { return FRunning.load(); }

protected:
    // The thread body: the call, then the copy is released. An exception from the callback
    // ends the call; the caller has returned long ago and learns nothing of it.
    void Execute();

private:
    TuiThread(TThreadCallFunction Func, std::unique_ptr<unsigned char[]> Buffer, quint32 BufferSize);

    TThreadCallFunction FFunc;
    std::unique_ptr<unsigned char[]> FBuffer;
    quint32 FBufferSize;

    static std::atomic<int> FRunning;
};
