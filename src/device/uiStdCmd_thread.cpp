#include "device/uiStdCmd_thread.h"

#include <QDebug>

#include <cstring>
#include <exception>
#include <thread>

std::atomic<int> TuiThread::FRunning{0};

TuiThread::TuiThread(TThreadCallFunction Func, std::unique_ptr<unsigned char[]> Buffer, quint32 BufferSize)
    : FFunc(std::move(Func)), FBuffer(std::move(Buffer)), FBufferSize(BufferSize) {}

TuiThread::~TuiThread() = default;

void TuiThread::ThreadCallFunction(TThreadCallFunction Func, const void* Buffer, quint32 BufferSize) {
    if (BufferSize == 0) return;
    auto copy = std::make_unique_for_overwrite<unsigned char[]>(BufferSize);
    std::memcpy(copy.get(), Buffer, BufferSize);
    std::unique_ptr<TuiThread> call(new TuiThread(std::move(Func), std::move(copy), BufferSize));

    ++FRunning;
    try {
        // The thread owns the call from here on and releases it, copy included, when done.
        std::thread([call = std::move(call)]() mutable {
            call->Execute();
            call.reset();
            --FRunning;
        }).detach();
    } catch (...) {
        // No thread could be made: the call object went with the lambda; report to the caller.
        --FRunning;
        throw;
    }
}

void TuiThread::Execute() {
    if (FFunc) {
        try {
            FFunc(FBuffer.get(), FBufferSize);
        } catch (const std::exception& e) {
            qWarning("background call failed: %s", e.what());
        } catch (...) {
            qWarning("background call failed with an unknown exception");
        }
    }
    FBuffer.reset();
}
