// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Real processes for the tests of what two running copies of the program, or
// a read that might hang, do.
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs f in a child process; true, with f's answer in result, when it came
// back within ms (the child is killed otherwise).
inline bool ReturnsWithin(int ms, const std::function<bool()>& f, bool& result) {
    pid_t pid = fork();
    if (pid == 0) {
        alarm(30);
        _exit(f() ? 0 : 1);
    }
    for (int waited = 0; waited < ms; waited += 10) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            result = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            return true;
        }
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

// Starts body in a child process once a byte arrives on startFd, so that
// several start together; the child exits 0 when body returned, 2 when it threw.
inline pid_t SpawnWaiting(int startFd, const std::function<void()>& body) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    alarm(120); // never outlives a parent that failed
    char go;
    if (read(startFd, &go, 1) != 1) _exit(3);
    try {
        body();
    } catch (...) {
        _exit(2);
    }
    _exit(0);
}

// Starts every body at once and waits for them all; true when each returned.
inline bool RunTogether(const std::vector<std::function<void()>>& bodies) {
    int start[2];
    if (pipe(start) != 0) return false;
    std::vector<pid_t> children;
    for (const auto& body : bodies)
        children.push_back(SpawnWaiting(start[0], body));
    for (size_t i = 0; i < children.size(); ++i)
        if (write(start[1], "!", 1) != 1) return false;
    bool all = true;
    for (pid_t c : children) {
        int status = 0;
        all = waitpid(c, &status, 0) == c && WIFEXITED(status) && WEXITSTATUS(status) == 0 && all;
    }
    close(start[0]);
    close(start[1]);
    return all;
}
