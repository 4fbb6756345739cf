// Runs this test binary once more as a child process in a named role, for what a test cannot do
// in its own process: die holding a lock, or run without root's disregard for permissions.
// The role runs from a static initializer (see childRole) and ends the child before main.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

namespace hoshi::test {

inline constexpr const char* kChildRoleVariable = "HOSHI_TEST_CHILD";

struct ChildResult {
    bool exited = false;
    int code = -1;   // exit status when exited
    int signal = 0;  // terminating signal otherwise
};

// Starts the child with `env` added and, when `asNobody`, the identity of the user nobody
// (which needs root). The child runs `role` and ends; the parent waits for it.
inline ChildResult runSelf(const std::string& role, const std::map<std::string, std::string>& env,
                           bool asNobody = false) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv(kChildRoleVariable, role.c_str(), 1);
        for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
        if (asNobody) {
            const passwd* pw = ::getpwnam("nobody");
            if (!pw || ::setgroups(0, nullptr) != 0 || ::setgid(pw->pw_gid) != 0 ||
                ::setuid(pw->pw_uid) != 0)
                ::_exit(126);
        }
        ::execl("/proc/self/exe", "platform_test", "--gtest_filter=-*",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ChildResult r;
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return r;
    if (WIFEXITED(status)) {
        r.exited = true;
        r.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
    }
    return r;
}

// The role this process was started in, or empty in the test run itself.
inline std::string childRole() {
    const char* role = std::getenv(kChildRoleVariable);
    return role ? role : "";
}

}  // namespace hoshi::test
