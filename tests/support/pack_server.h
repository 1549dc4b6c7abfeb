// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "halvora-pack serve FOLDER --port 0" run as a child process for the length
// of a test, on 127.0.0.1 with the port the tool reports.
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TPackServer {
public:
    explicit TPackServer(const std::string& folder);
    ~TPackServer();
    TPackServer(const TPackServer&) = delete;
    TPackServer& operator=(const TPackServer&) = delete;

    int Port() const { return FPort; }
    int Pid() const { return FPid; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(FPort); }
    // The tool's first output line.
    const std::string& Banner() const { return FBanner; }
    // The lines the tool printed after its banner (its request log), so far.
    std::vector<std::string> Log() const;

    // Sends a request head as it stands and returns the whole raw reply.
    std::string RawRequest(const std::string& head) const;

private:
    int FPid = -1;
    int FPort = 0;
    int FOut = -1;
    std::string FBanner;
    mutable std::mutex FLock;
    std::vector<std::string> FLog;
    std::thread FReader;
};

// Sends a request head as it stands to 127.0.0.1:port and returns the whole raw reply.
std::string RawLoopbackRequest(int port, const std::string& head);

// Runs "halvora-pack" with the arguments; its exit code, with what it wrote
// to standard error in errors.
int RunPackTool(const std::vector<std::string>& args, std::string& errors);
