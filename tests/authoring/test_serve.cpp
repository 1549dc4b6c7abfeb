// SPDX-License-Identifier: GPL-3.0-or-later
// "halvora-pack serve" over a folder written by the test, asked over loopback,
// also as a hostile client would.
#include "net/http.h"
#include "net/news.h"
#include "support/pack_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

namespace {

class ServeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp swaps the trailing XXXXXX for a unique suffix and creates the folder; root_
        // holds both the served folder and secret.txt, so secret.txt sits one level above what the
        // server may hand out.
        char tmpl[] = "/tmp/hvserveXXXXXX";
        root_ = mkdtemp(tmpl);
        folder_ = root_ + "/site";
        fs::create_directories(folder_ + "/Quran_RAM");
        // The news and sites files are reachable only through their fixed request paths
        // (kNewsPath, kSitesPath); a request for /news.txt itself is answered 404 below.
        Write(folder_ + "/news.txt",
              "<[Tarnwick Direct - Data Service]>\r\nhttp://n/\r\n1<|>http://n/1<|>One\r\n");
        Write(folder_ + "/sites.txt",
              "<[Tarnwick Direct - Data Service]>\r\nhttp://s/\r\nfaq<|>Questions\r\n");
        Write(folder_ + "/Quran_RAM/Q001001.ram", "pnm://example/001001.ra\n");
        Write(root_ + "/secret.txt", "secret");
    }
    void TearDown() override { fs::remove_all(root_); }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string root_, folder_;
};

// Fetches a whole URL and returns its body; a failed fetch is recorded against the URL but still
// returns whatever body was read, so the caller's comparison also fails.
std::string Get(const std::string& url, std::string* header = nullptr) {
    std::string body, h;
    EXPECT_TRUE(HttpGet({url}, body, h)) << url;
    if (header) *header = h;
    return body;
}

// A loopback connection that has sent the given bytes; -1 when refused.
int Connect(int port, const std::string& sent = {}) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    // MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE in the test process.
    if (!sent.empty()) send(fd, sent.data(), sent.size(), MSG_NOSIGNAL);
    return fd;
}

// What arrives on fd until the server closes it or ms pass; closed tells which.
std::string ReadUntilClosed(int fd, int ms, bool& closed) {
    // A 100 ms receive timeout makes recv return regularly with EAGAIN, so the loop can check the
    // overall deadline instead of blocking past it.
    timeval tv{0, 100 * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string got;
    auto end = TClock::now() + std::chrono::milliseconds(ms);
    closed = false;
    char buf[4096];
    while (TClock::now() < end) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n > 0) {
            got.append(buf, static_cast<size_t>(n));
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            closed = true;
            break;
        }
    }
    return got;
}

TEST_F(ServeTest, AnswersTheNewsAndRecitationRequests) {
    TPackServer server(folder_);
    ASSERT_GT(server.Port(), 0) << server.Banner();
    EXPECT_NE(server.Banner().find("http://127.0.0.1:"), std::string::npos);
    std::string header;
    // The query string is ignored for content: the reply is the news file as stored, byte for
    // byte.
    EXPECT_EQ(Get(server.Address() + kNewsPath + "?N=3", &header),
              "<[Tarnwick Direct - Data Service]>\r\nhttp://n/\r\n1<|>http://n/1<|>One\r\n");
    EXPECT_EQ(ParseHttpStatus(header), hsOK);
    EXPECT_NE(header.find("Cache-Control: public, max-age=300"), std::string::npos) << header;
    EXPECT_EQ(Get(server.Address() + kSitesPath),
              "<[Tarnwick Direct - Data Service]>\r\nhttp://s/\r\nfaq<|>Questions\r\n");
    std::string body;
    EXPECT_EQ(HttpDownload(server.Address(), "/Quran_RAM/Q001001.ram", "", "", body, header), hsOK);
    EXPECT_EQ(body, "pnm://example/001001.ra\n");
    // A file that does not exist and a file outside the recitation folder both answer 404, so only
    // the fixed news paths expose the top-level text files.
    EXPECT_EQ(HttpDownload(server.Address(), "/Quran_RAM/Q001002.ram", "", "", body, header), hsNotFound);
    EXPECT_EQ(HttpDownload(server.Address(), "/news.txt", "", "", body, header), hsNotFound);
    // A news folder without its files is a 404 too.
    fs::remove(folder_ + "/news.txt");
    // The server is still running; the file is looked up on each request, not cached at start.
    EXPECT_EQ(HttpDownload(server.Address(), kNewsPath, "", "", body, header), hsNotFound);
}

TEST_F(ServeTest, SendsFilesWholeInPiecesAnswersOnlyGetAndHeadAndLogsEachRequest) {
    // Larger than any one piece, with no two pieces alike.
    std::string big;
    // Counting upward gives at least 300,000 bytes in which every stretch differs, so a piece sent
    // twice, dropped or out of order changes the body.
    for (int i = 0; big.size() < 300 * 1000; ++i)
        big += std::to_string(i) + ",";
    Write(folder_ + "/Quran_RAM/big.ram", big);
    TPackServer server(folder_);
    ASSERT_GT(server.Port(), 0) << server.Banner();
    std::string header;
    EXPECT_EQ(Get(server.Address() + "/Quran_RAM/big.ram", &header), big);

    std::string head =
        server.RawRequest("HEAD /Quran_RAM/big.ram HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(head.rfind("HTTP/1.1 200", 0), 0u) << head;
    EXPECT_NE(head.find("Content-Length: " + std::to_string(big.size())), std::string::npos) << head;
    // Everything after the blank line that ends the head must be empty, even though Content-Length
    // gives the full file size.
    EXPECT_EQ(head.substr(head.find("\r\n\r\n") + 4), "") << "a HEAD reply has no body";

    for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS"}) {
        // Each method sends a small body with it; the reply is still 405 and names the two allowed
        // methods.
        std::string reply = server.RawRequest(
            std::string(method) + " /Quran_RAM/big.ram HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\nabcd");
        EXPECT_EQ(reply.rfind("HTTP/1.1 405", 0), 0u) << method << ": " << reply.substr(0, 40);
        EXPECT_NE(reply.find("Allow: GET, HEAD"), std::string::npos) << method;
    }
    std::string withBody =
        server.RawRequest("GET /Quran_RAM/big.ram HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999\r\n\r\nab");
    EXPECT_EQ(withBody.rfind("HTTP/1.1 413", 0), 0u) << withBody.substr(0, 40);

    // One line per request: time, address, method, path, status, bytes sent.
    std::vector<std::string> log;
    // The log can trail the replies, so it is polled up to 50 times, 20 ms apart (about one
    // second). Seven entries: the GET, the HEAD, four refused methods and the 413.
    for (int i = 0; i < 50 && log.size() < 7; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(20)))
        log = server.Log();
    ASSERT_EQ(log.size(), 7u);
    EXPECT_TRUE(log[0].find(" 127.0.0.1 GET /Quran_RAM/big.ram 200 ") != std::string::npos) << log[0];
    // The last space-separated field is the byte count; for the GET it covers the file plus a head
    // under 1000 bytes.
    size_t bytes = std::stoul(log[0].substr(log[0].rfind(' ') + 1));
    EXPECT_GT(bytes, big.size()) << "the reply's head counts too";
    EXPECT_LT(bytes, big.size() + 1000);
    EXPECT_NE(log[1].find(" HEAD /Quran_RAM/big.ram 200 "), std::string::npos) << log[1];
    EXPECT_LT(std::stoul(log[1].substr(log[1].rfind(' ') + 1)), 1000u);
    EXPECT_NE(log[2].find(" POST /Quran_RAM/big.ram 405 "), std::string::npos) << log[2];
    EXPECT_NE(log[6].find(" GET /Quran_RAM/big.ram 413 "), std::string::npos) << log[6];
    // The line opens with a 20-character UTC timestamp whose date and time are split by a 'T' at
    // index 10.
    EXPECT_EQ(log[0].size(), std::string("2026-01-01T00:00:00Z").size() + log[0].substr(20).size());
    EXPECT_EQ(log[0][10], 'T');
    // A path cannot break its line.
    server.RawRequest("GET /Quran_RAM/a%0Ab HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    for (int i = 0; i < 50 && log.size() < 8; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(20)))
        log = server.Log();
    ASSERT_EQ(log.size(), 8u);
    // The '%' of the raw path is logged as "%25", so the encoded newline stays as text and the
    // entry remains one line.
    EXPECT_NE(log[7].find(" GET /Quran_RAM/a%250Ab 404 "), std::string::npos) << log[7];
}

TEST_F(ServeTest, RefusesPathsThatLeaveTheFolder) {
    // Four escapes: an absolute link to secret.txt, a relative link climbing out to it, a link to
    // the whole root folder and a link to a system file.
    fs::create_symlink(root_ + "/secret.txt", folder_ + "/Quran_RAM/out.ram");
    fs::create_symlink("../../secret.txt", folder_ + "/Quran_RAM/rel.ram");
    fs::create_symlink(root_, folder_ + "/Quran_RAM/up");
    fs::create_symlink("/etc/passwd", folder_ + "/Quran_RAM/passwd.ram");
    // A link that stays inside the folder is served.
    fs::create_symlink("Q001001.ram", folder_ + "/Quran_RAM/same.ram");
    TPackServer server(folder_);
    ASSERT_GT(server.Port(), 0) << server.Banner();
    for (const char* path : {"/Quran_RAM/../../secret.txt", "/Quran_RAM/..%2F..%2Fsecret.txt",
                             "/Quran_RAM/%2E%2E/%2E%2E/secret.txt", "/Quran_RAM/..", "/Quran_RAM/",
                             "/../secret.txt", "/Quran_RAM/%2Ftmp%2Fx", "/Quran_RAM/out.ram",
                             "/Quran_RAM/rel.ram", "/Quran_RAM/up%2Fsecret.txt", "/Quran_RAM/passwd.ram"}) {
        std::string reply = server.RawRequest(std::string("GET ") + path +
                                              " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        // Every reply must be a 4xx and carry neither the secret's text nor the start of a passwd
        // line, whether the escape is written plainly, percent-encoded, or hidden behind a link.
        EXPECT_EQ(reply.find("secret"), std::string::npos) << path;
        EXPECT_EQ(reply.find("root:"), std::string::npos) << path;
        EXPECT_TRUE(reply.rfind("HTTP/1.1 4", 0) == 0) << path << ": " << reply.substr(0, 40);
    }
    std::string body, header;
    EXPECT_EQ(HttpDownload(server.Address(), "/Quran_RAM/same.ram", "", "", body, header), hsOK);
    EXPECT_EQ(body, "pnm://example/001001.ra\n");
    // The news files are held to the same rule.
    fs::remove(folder_ + "/news.txt");
    // The news file is now a link out of the folder, so the fixed news path is refused like any
    // other escape.
    fs::create_symlink(root_ + "/secret.txt", folder_ + "/news.txt");
    EXPECT_EQ(HttpDownload(server.Address(), kNewsPath, "", "", body, header), hsNotFound);
}

TEST_F(ServeTest, APortInUseIsAnError) {
    TPackServer first(folder_);
    ASSERT_GT(first.Port(), 0) << first.Banner();
    std::string errors;
    // A second server on the same port must exit with status 1 and an error naming the address it
    // could not bind.
    EXPECT_EQ(RunPackTool({"serve", folder_, "--port", std::to_string(first.Port())}, errors), 1);
    EXPECT_NE(errors.find("cannot listen on 127.0.0.1:" + std::to_string(first.Port())), std::string::npos)
        << errors;
}

TEST_F(ServeTest, SlowClientsNeitherStarveOthersNorStay) {
    TPackServer server(folder_);
    ASSERT_GT(server.Port(), 0) << server.Banner();
    // Each sends part of a request head and then nothing more.
    std::vector<int> slow;
    // 64 connections each send a request line and one header but never the blank line that would
    // end the head.
    for (int i = 0; i < 64; ++i) {
        int fd = Connect(server.Port(), "GET /cgi-bin/ZEDIVEvaNewsBlock.cgi?N=3 HTTP/1.1\r\nHost: x\r\n");
        ASSERT_GE(fd, 0);
        slow.push_back(fd);
    }
    // And one sends a byte at a time, never completing a line.
    int drip = Connect(server.Port(), "G");
    // The dripper adds one byte every 500 ms for up to 8 seconds, so the line never completes yet
    // the connection never stays quiet.
    std::thread dripper([drip] {
        for (int i = 0; i < 16; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            if (send(drip, "E", 1, MSG_NOSIGNAL) != 1) return;
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto start = TClock::now();
    std::string body, header;
    EXPECT_EQ(HttpDownload(server.Address(), kSitesPath, "", "", body, header), hsOK);
    // A complete request still finishes within a second while all those partial ones are held
    // open.
    EXPECT_LT(TClock::now() - start, std::chrono::seconds(1));

    // Every one is dropped at the deadline, not before it.
    auto dropped = TClock::now();
    bool closed = false;
    ReadUntilClosed(drip, 9000, closed);
    EXPECT_TRUE(closed) << "the dripping client was kept";
    // The drop must come more than 3 and at most 9 seconds from here: a deadline that new bytes do
    // not push back, though not one that fires at once.
    EXPECT_GT(TClock::now() - dropped, std::chrono::seconds(3));
    for (int fd : slow) {
        std::string got = ReadUntilClosed(fd, 3000, closed);
        EXPECT_TRUE(closed);
        // A client dropped for its unfinished head gets no reply body; the sites text would show
        // one was served.
        EXPECT_EQ(got.find("Tarnwick"), std::string::npos);
        close(fd);
    }
    dripper.join();
    close(drip);
}

TEST_F(ServeTest, ConnectionsOverTheCapAreRefusedAtOnce) {
    TPackServer server(folder_);
    ASSERT_GT(server.Port(), 0) << server.Banner();
    std::vector<int> fds;
    for (int i = 0; i < 200; ++i) {
        // Each connection sends a request line and stops there, so none finishes on its own before
        // its deadline.
        int fd = Connect(server.Port(), "GET / HTTP/1.1\r\n");
        ASSERT_GE(fd, 0);
        fds.push_back(fd);
    }
    // A refused connection has its answer at once; the others wait for their deadline.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int refused = 0;
    for (int fd : fds) {
        char buf[64] = "";
        // Only a connection refused over the cap already has data after 500 ms; the ones kept are
        // still waiting, so they return nothing here.
        if (recv(fd, buf, sizeof buf - 1, MSG_DONTWAIT) > 0 && std::string(buf).rfind("HTTP/1.1 503", 0) == 0)
            ++refused;
    }
    EXPECT_GT(refused, 0) << "200 connections were all kept open";
    // More than 64 of the 200 must have been kept, and at least one refused.
    EXPECT_LT(refused, 200 - 64) << "too few connections served at once";
    for (int fd : fds)
        close(fd);
}

// Reads the process's peak resident set (VmHWM, in kB) from /proc; returns -1 when the file or the
// line is missing. stol skips the padding and stops at " kB".
long PeakResidentKb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

TEST_F(ServeTest, MemoryStaysFlatWhileEightClientsFetchALargeFile) {
    constexpr size_t kSize = 100u * 1024 * 1024;
    { std::ofstream(folder_ + "/Quran_RAM/large.ram"); }
    // Resizing an empty file makes a 100 MiB sparse file without writing its bytes.
    fs::resize_file(folder_ + "/Quran_RAM/large.ram", kSize); // sparse: quick to make
    TPackServer server(folder_);
    ASSERT_GT(server.Port(), 0) << server.Banner();
    std::vector<size_t> received(8);
    std::vector<std::thread> clients;
    for (size_t i = 0; i < received.size(); ++i) {
        // Each client reads until the server closes the connection; received[i] is written only by
        // its own thread and read after every join.
        clients.emplace_back([&, i] {
            int fd = Connect(server.Port(),
                             "GET /Quran_RAM/large.ram HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
            if (fd < 0) return;
            std::vector<char> buf(256 * 1024);
            ssize_t n;
            while ((n = recv(fd, buf.data(), buf.size(), 0)) > 0)
                received[i] += static_cast<size_t>(n);
            close(fd);
        });
    }
    for (std::thread& t : clients)
        t.join();
    for (size_t got : received) {
        EXPECT_GT(got, kSize) << "the whole file and its head";
        EXPECT_LT(got, kSize + 1000);
    }
    long peak = PeakResidentKb(server.Pid());
    ASSERT_GT(peak, 0);
    // Eight concurrent 100 MiB replies with a peak under 50 MiB means each file is streamed in
    // pieces rather than held in memory.
    EXPECT_LT(peak, 50 * 1024) << "peak resident memory in KiB";
}

} // namespace
