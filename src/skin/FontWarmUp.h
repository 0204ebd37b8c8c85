#pragma once
// Makes the system's font set ready on a thread of its own while a program builds everything
// else, for kxcfg's start. Before a window can lay out its first text, fontconfig reads and
// parses its whole configuration and the toolkit lists every installed font; on a desktop
// that is a large share of the start, and none of it needs the window. The thread first sets
// up fontconfig, which needs nothing of the toolkit, then, once the application object stands,
// has the toolkit list the fonts. The toolkit's font list is made under its own lock, so a
// window that asks for a font meanwhile waits for the list rather than making a second one.
// Nothing here changes which fonts are chosen or how they look.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace skin {

class FontWarmUp {
public:
    // Starts fontconfig's set-up.
    FontWarmUp();
    // Waits for the thread; the toolkit's list is never made when listFonts() was not called.
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // The application object stands: the thread may have the toolkit list the fonts. Call
    // wait() before the application object goes.
    void listFonts();
    // Returns once fontconfig is set up: call it before the first text is laid out, which would
    // otherwise set fontconfig up a second time beside the thread.
    void awaitConfiguration();
    // Returns once the thread is done.
    void wait();

private:
    enum class Next { Undecided, List, Stop };
    void run();
    void decide(Next next);

    std::mutex mutex_;
    std::condition_variable decided_;
    std::condition_variable configured_;
    Next next_ = Next::Undecided;
    bool isConfigured_ = false;
    std::thread thread_;
};

} // namespace skin
