#pragma once
// Another local user, for the tests of what a program that runs as root may trust: a throwaway
// user id (no account is needed), files given to it, and a forked child that acts as it. Only root
// can take another user's id or give files away, so these tests run as root and skip otherwise,
// saying so:
//
//     if (!kxtest::OtherUser::available()) GTEST_SKIP() << kxtest::OtherUser::whyUnavailable();
//     kxtest::OtherUser::give(path);
//     kxtest::OtherUser::Acting swapper([&] { for (;;) ::renameat2(...); });

#include <QString>

#include <functional>

#include <sys/types.h>

namespace kxtest {

class OtherUser {
public:
    static constexpr uid_t Uid = 54321;
    static constexpr gid_t Gid = 54321;

    static bool available();
    static const char* whyUnavailable();
    // For a case of a table that needs the other user: true when it can run; otherwise false,
    // after saying that the named case is skipped and why (the other cases go on).
    static bool availableForCase(const char* caseName);

    // Gives path (not following a link) to the other user; throws when it cannot.
    static void give(const QString& path);

    // Runs body in a forked child as the other user (real, effective and saved ids, no
    // supplementary groups) from construction until the destructor kills and reaps it. The body
    // gets no Qt and no test framework: plain system calls only.
    class Acting {
    public:
        explicit Acting(const std::function<void()>& body);
        ~Acting();
        Acting(const Acting&) = delete;
        Acting& operator=(const Acting&) = delete;

    private:
        pid_t pid_ = -1;
    };
};

} // namespace kxtest
