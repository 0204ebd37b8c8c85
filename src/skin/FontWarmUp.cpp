#include "skin/FontWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace skin {

FontWarmUp::FontWarmUp() {
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to be had: the toolkit sets the fonts up itself when the first text needs them.
        std::lock_guard lock(mutex_);
        isConfigured_ = true;
    }
}

FontWarmUp::~FontWarmUp() {
    decide(Next::Stop);
    wait();
}

void FontWarmUp::listFonts() {
    decide(Next::List);
}

void FontWarmUp::awaitConfiguration() {
    std::unique_lock lock(mutex_);
    configured_.wait(lock, [this] { return isConfigured_; });
}

void FontWarmUp::wait() {
    if (thread_.joinable()) thread_.join();
}

void FontWarmUp::decide(Next next) {
    {
        std::lock_guard lock(mutex_);
        if (next_ != Next::Undecided) return;
        next_ = next;
    }
    decided_.notify_one();
}

void FontWarmUp::run() {
    // The toolkit's font list starts with the same call, and takes the set-up made here.
    FcInit();
    std::unique_lock lock(mutex_);
    isConfigured_ = true;
    configured_.notify_all();
    decided_.wait(lock, [this] { return next_ != Next::Undecided; });
    const bool list = next_ == Next::List;
    lock.unlock();
    if (list) QFontDatabase::families();
}

} // namespace skin
