// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pack_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {
// Built at compile time from the HALVORA_BUILD_DIR macro.
const std::string kPackTool = HALVORA_BUILD_DIR "/authoring/halvora-pack";
}

TPackServer::TPackServer(const std::string& folder) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    FPid = fork();
    // In the child, stdout becomes the pipe's write end, and both original ends are closed so only
    // stdout keeps the pipe open.
    if (FPid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(kPackTool.c_str(), kPackTool.c_str(), "serve", folder.c_str(), "--port", "0", "--host",
              "127.0.0.1", static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit keeps the forked child from running the test
        // process's exit handlers.
        _exit(127);
    }
    // The parent must close its write end, or the reads below would never see EOF after the tool
    // exits.
    close(out[1]);
    FOut = out[0];
    char c;
    // Blocks until the tool prints its first newline or its output ends. The port is the number
    // after the last colon, so a banner ending ":45678" gives 45678; with no colon FPort stays 0.
    while (read(FOut, &c, 1) == 1 && c != '\n')
        FBanner += c;
    size_t colon = FBanner.rfind(':');
    if (colon != std::string::npos) FPort = std::atoi(FBanner.c_str() + colon + 1);
    // Each line is appended under the lock that Log() also takes; text after the last newline is
    // dropped at EOF.
    FReader = std::thread([this] {
        std::string line;
        char ch;
        while (read(FOut, &ch, 1) == 1) {
            if (ch != '\n') {
                line += ch;
                continue;
            }
            std::lock_guard<std::mutex> lock(FLock);
            FLog.push_back(std::move(line));
            line.clear();
        }
    });
}

TPackServer::~TPackServer() {
    if (FPid > 0) {
        // The tool is stopped and reaped first: its exit closes the pipe, the reader sees EOF, and
        // only then can the join below return.
        kill(FPid, SIGTERM);
        waitpid(FPid, nullptr, 0);
    }
    if (FReader.joinable()) FReader.join();
    close(FOut);
}

std::vector<std::string> TPackServer::Log() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FLog;
}

// The child's stderr goes to a pipe that is read to EOF before waitpid, so a tool writing many
// errors cannot block on a full pipe.
int RunPackTool(const std::vector<std::string>& args, std::string& errors) {
    int err[2];
    if (pipe(err) != 0) throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid == 0) {
        dup2(err[1], STDERR_FILENO);
        close(err[0]);
        close(err[1]);
        // argv[0] is the tool's path; the strings in args outlive the exec call.
        std::vector<char*> argv{const_cast<char*>(kPackTool.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // The alarm survives execv, so a tool still running after 30 s dies by SIGALRM and the
        // function returns -1.
        alarm(30);
        execv(kPackTool.c_str(), argv.data());
        _exit(127);
    }
    close(err[1]);
    char buf[256];
    ssize_t n;
    while ((n = read(err[0], buf, sizeof buf)) > 0)
        errors.append(buf, static_cast<size_t>(n));
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TPackServer::RawRequest(const std::string& head) const {
    return RawLoopbackRequest(FPort, head);
}

// Connects, sends the head once, then reads until the server closes or 3 s pass with nothing
// received. A failed connect returns an empty string.
std::string RawLoopbackRequest(int port, const std::string& head) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    std::string reply;
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        timeval tv{3, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char buf[4096];
        ssize_t n;
        while ((n = recv(fd, buf, sizeof buf, 0)) > 0)
            reply.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return reply;
}
