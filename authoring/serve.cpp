// SPDX-License-Identifier: GPL-3.0-or-later
// serve FOLDER [--port N] [--host H]: answers the reader's news requests from
// FOLDER/news.txt and FOLDER/sites.txt and its recitation requests from
// FOLDER/Quran_RAM/, for previews and small sites. The replies are static
// files, so a busy site serves the same folder from any web server.
//
// It may face the open internet, so cpp-httplib's own connection handling is
// replaced where it trusts the client: every connection gets a worker of its
// own at once or a 503 at once (never a place in a queue), each request head
// must arrive complete within kRequestDeadline, and files go out in pieces.
#include "commands.h"

#include "net/news.h"
#include "net/recitation.h"
#include "util/fileutils.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kDefaultServePort = 8020;
// A request head (and the wait for it on a kept-alive connection) must arrive
// complete within this, however the client spreads its bytes.
constexpr auto kRequestDeadline = std::chrono::seconds(5);
// The kernel holds a connection that has sent nothing for up to this long
// before it reaches a worker.
constexpr int kDeferAcceptSeconds = 5;
// One wait for a client to take more of a reply.
constexpr int kWriteTimeoutMs = 10000;
// Connections served at once, one worker each; the next is refused at once.
constexpr size_t kMaxConnections = 128;
constexpr size_t kRequestsPerConnection = 100;
// The most a request head may hold: cpp-httplib itself sets no limit.
constexpr size_t kMaxRequestBytes = 64 * 1024;
constexpr size_t kFilePiece = 64 * 1024;

// The connection a worker serves, for the log line of the request it answers.
class TConnection;
thread_local TConnection* tConnection = nullptr;
// Set while the accept thread hands over a connection that gets no worker.
thread_local bool tRefuse = false;

bool WaitFor(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    for (;;) {
        int r = poll(&p, 1, ms);
        if (r < 0 && errno == EINTR) continue;
        return r > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
    }
}

std::string AddressText(const sockaddr_storage& a) {
    char text[INET6_ADDRSTRLEN] = "";
    if (a.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, text, sizeof text);
    else if (a.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, text, sizeof text);
    return text;
}

int PortOf(const sockaddr_storage& a) {
    if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
    if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
    return -1;
}

// A socket whose reads end at the request's deadline and whose writes wait a
// bounded time for the client; it counts what each reply sends.
class TConnection : public httplib::Stream {
public:
    explicit TConnection(int fd) : FFd(fd) {}

    void StartRequest() {
        FDeadline = TClock::now() + kRequestDeadline;
        FRead = 0;
        FSent = 0;
    }
    // Waits for the first byte of the next request; false at the deadline or
    // when the client is gone.
    bool WaitForRequest() const { return FPos < FLen || WaitFor(FFd, POLLIN, MsLeft()); }
    size_t Sent() const { return FSent; }
    std::string Peer() const {
        std::string ip;
        int port = 0;
        get_remote_ip_and_port(ip, port);
        return ip;
    }

    bool is_readable() const override { return WaitForRequest(); }
    bool is_writable() const override { return WaitFor(FFd, POLLOUT, kWriteTimeoutMs); }

    ssize_t read(char* ptr, size_t size) override {
        if (FPos == FLen) {
            for (;;) {
                if (MsLeft() == 0 || FRead >= kMaxRequestBytes) return -1;
                if (!WaitFor(FFd, POLLIN, MsLeft())) return -1;
                ssize_t n = recv(FFd, FBuffer, sizeof FBuffer, MSG_DONTWAIT);
                if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
                if (n <= 0) return n;
                FPos = 0;
                FLen = static_cast<size_t>(n);
                FRead += FLen;
                break;
            }
        }
        size_t n = std::min(size, FLen - FPos);
        std::memcpy(ptr, FBuffer + FPos, n);
        FPos += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        size_t done = 0;
        while (done < size) {
            if (!is_writable()) return -1;
            ssize_t n = send(FFd, ptr + done, size - done, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) return -1;
            done += static_cast<size_t>(n);
        }
        FSent += done;
        return static_cast<ssize_t>(done);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage a{};
        socklen_t len = sizeof a;
        if (getpeername(FFd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return;
        ip = AddressText(a);
        port = PortOf(a);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage a{};
        socklen_t len = sizeof a;
        if (getsockname(FFd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return;
        ip = AddressText(a);
        port = PortOf(a);
    }
    socket_t socket() const override { return FFd; }

private:
    int MsLeft() const {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(FDeadline - TClock::now()).count();
        return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX));
    }

    int FFd;
    TClock::time_point FDeadline = TClock::now();
    size_t FRead = 0;
    size_t FSent = 0;
    char FBuffer[4096];
    size_t FPos = 0, FLen = 0;
};

// A fixed set of workers. A connection either finds one free or is refused
// on the accept thread: a queue would let slow clients delay everyone.
class TWorkers : public httplib::TaskQueue {
public:
    explicit TWorkers(size_t count) {
        for (size_t i = 0; i < count; ++i)
            FThreads.emplace_back([this] { Run(); });
    }
    void enqueue(std::function<void()> fn) override {
        {
            std::lock_guard<std::mutex> lock(FLock);
            if (FJobs.size() + FBusy < FThreads.size()) {
                FJobs.push_back(std::move(fn));
                FWake.notify_one();
                return;
            }
        }
        tRefuse = true;
        fn();
        tRefuse = false;
    }
    void shutdown() override {
        {
            std::lock_guard<std::mutex> lock(FLock);
            FStop = true;
        }
        FWake.notify_all();
        for (std::thread& t : FThreads)
            t.join();
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(FLock);
        for (;;) {
            FWake.wait(lock, [this] { return FStop || !FJobs.empty(); });
            if (FJobs.empty()) return;
            std::function<void()> job = std::move(FJobs.front());
            FJobs.pop_front();
            ++FBusy;
            lock.unlock();
            job();
            lock.lock();
            --FBusy;
        }
    }

    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<std::function<void()>> FJobs;
    size_t FBusy = 0;
    bool FStop = false;
    std::vector<std::thread> FThreads;
};

// The path as a log shows it: bytes that could break the line are escaped.
std::string LogText(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c <= ' ' || c >= 0x7f || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out.empty() ? "-" : out;
}

void LogLine(const std::string& address, const std::string& method, const std::string& target, int status,
             size_t bytes) {
    static std::mutex lock;
    char when[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::lock_guard<std::mutex> guard(lock);
    std::printf("%s %s %s %s %d %zu\n", when, address.c_str(), method.c_str(), LogText(target).c_str(),
                status, bytes);
    std::fflush(stdout);
}

class TPublisherServer : public httplib::Server {
public:
    // A larger backlog than the library's, so a burst of connections waits in
    // the kernel instead of being dropped.
    void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }

    // The status of the reply a worker last sent, set by the logger.
    static thread_local int tLastStatus;

private:
    bool process_and_close_socket(socket_t sock) override {
        TConnection connection(sock);
        if (tRefuse) {
            Refuse(connection);
        } else {
            tConnection = &connection;
            for (size_t i = 0; i < kRequestsPerConnection; ++i) {
                connection.StartRequest();
                if (!connection.WaitForRequest()) break;
                bool closed = false;
                tLastStatus = 0;
                bool ok = process_request(connection, i + 1 == kRequestsPerConnection, closed, nullptr);
                // After an error the rest of what the client sent cannot be trusted.
                if (!ok || closed || tLastStatus >= 400 || tLastStatus == 0) break;
            }
            tConnection = nullptr;
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return true;
    }

    static void Refuse(TConnection& connection) {
        // What the client sent is read first so that closing sends no reset
        // ahead of the reply.
        char sink[8192];
        while (recv(connection.socket(), sink, sizeof sink, MSG_DONTWAIT) > 0) {
        }
        static const char kBusy[] = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                                    "Retry-After: 5\r\nConnection: close\r\n\r\n";
        ssize_t sent = send(connection.socket(), kBusy, sizeof kBusy - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
        LogLine(connection.Peer(), "-", "-", 503, sent > 0 ? static_cast<size_t>(sent) : 0);
    }
};

thread_local int TPublisherServer::tLastStatus = 0;

struct TFileHandle {
    int Fd = -1;
    ~TFileHandle() {
        if (Fd >= 0) ::close(Fd);
    }
};

// Opens a regular file for serving, unless its real path lies outside the
// folder: a link inside the folder may point anywhere. The check is made on
// the file opened, so a link changed meanwhile cannot slip past it.
std::shared_ptr<TFileHandle> OpenInside(const std::string& root, const std::string& path) {
    auto file = std::make_shared<TFileHandle>();
    file->Fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (file->Fd < 0) return nullptr;
    struct stat st {};
    if (fstat(file->Fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    char real[PATH_MAX];
    std::string link = "/proc/self/fd/" + std::to_string(file->Fd);
    ssize_t n = readlink(link.c_str(), real, sizeof real - 1);
    if (n <= 0) return nullptr;
    if (std::string(real, static_cast<size_t>(n)).rfind(root, 0) != 0) return nullptr;
    return file;
}

void NotFound(httplib::Response& res) {
    res.status = 404;
    res.set_content("Not Found", "text/plain");
}

// The same cache lifetimes as share/nginx/halvora.conf: the reader asks for
// news every five minutes, and verse files seldom change.
constexpr const char* kNewsCaching = "public, max-age=300";
constexpr const char* kVerseCaching = "public, max-age=604800";

void ServeFile(const std::string& root, const std::string& path, const char* type, const char* caching,
               httplib::Response& res) {
    std::shared_ptr<TFileHandle> file = OpenInside(root, path);
    struct stat st {};
    if (!file || fstat(file->Fd, &st) != 0) return NotFound(res);
    res.status = 200;
    res.set_header("Cache-Control", caching);
    res.set_content_provider(
        static_cast<size_t>(st.st_size), type, [file](size_t offset, size_t length, httplib::DataSink& sink) {
            char piece[kFilePiece];
            ssize_t n = pread(file->Fd, piece, std::min(length, kFilePiece), static_cast<off_t>(offset));
            // A file that shrank ends the reply short: the client sees
            // the connection close before the announced length.
            return n > 0 && sink.write(piece, static_cast<size_t>(n));
        });
}

std::string RealFolder(const std::string& folder) {
    char real[PATH_MAX];
    if (!realpath(folder.c_str(), real)) throw EPackError("no such folder: " + folder);
    std::string root = real;
    if (root.back() != '/') root += '/';
    return root;
}

int RunServe(const std::vector<std::string>& args) {
    std::string folder = args[0];
    std::string host = "127.0.0.1";
    int port = kDefaultServePort;
    for (size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) throw EPackError("missing value after " + args[i]);
        if (args[i] == "--port") {
            int32_t p = -1;
            if (!TryStrToInt(args[i + 1], p) || p < 0 || p > 65535)
                throw EPackError("not a port: " + args[i + 1]);
            port = p;
        } else if (args[i] == "--host") {
            host = args[i + 1];
        } else {
            throw EPackError("unknown option " + args[i]);
        }
    }
    if (!FolderExists(folder)) throw EPackError("no such folder: " + folder);
    if (folder.back() != '/') folder += '/';
    const std::string root = RealFolder(folder);
    // A log reader that went away must not end the server.
    std::signal(SIGPIPE, SIG_IGN);

    TPublisherServer server;
    server.new_task_queue = [] { return new TWorkers(kMaxConnections); };
    // What the replies' Keep-Alive header announces; process_and_close_socket applies it.
    server.set_keep_alive_max_count(kRequestsPerConnection);
    server.set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(kRequestDeadline).count());
    server.set_socket_options([](socket_t s) {
        // No SO_REUSEPORT: a second server on the port must fail to bind, not
        // share the port with this one.
        int yes = 1;
        setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        int wait = kDeferAcceptSeconds;
        setsockopt(s, IPPROTO_TCP, TCP_DEFER_ACCEPT, &wait, sizeof wait);
    });
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (req.method != "GET" && req.method != "HEAD") {
            res.status = 405;
            res.set_header("Allow", "GET, HEAD");
            res.set_content("Method Not Allowed", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        // No request here has a body; cpp-httplib would read any size of one.
        bool body = req.has_header("Transfer-Encoding") ||
                    (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0");
        if (body) {
            res.status = 413;
            res.set_content("Payload Too Large", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        TPublisherServer::tLastStatus = res.status;
        size_t sent = tConnection ? tConnection->Sent() : 0;
        LogLine(req.remote_addr, req.method, req.target.empty() ? req.path : req.target, res.status, sent);
    });

    const char* kText = "text/plain; charset=windows-1252";
    server.Get(kNewsPath, [&](const httplib::Request&, httplib::Response& res) {
        ServeFile(root, folder + "news.txt", kText, kNewsCaching, res);
    });
    server.Get(kSitesPath, [&](const httplib::Request&, httplib::Response& res) {
        ServeFile(root, folder + "sites.txt", kText, kNewsCaching, res);
    });
    server.Get(R"(/Quran_RAM/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
        // The name arrives decoded: one that is no plain file name would leave the folder.
        std::string name = req.matches[1];
        if (!TQRemoteAudio::SafeCacheName(name)) return NotFound(res);
        ServeFile(root, folder + "Quran_RAM/" + name, "audio/x-pn-realaudio", kVerseCaching, res);
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) res.set_content(std::to_string(res.status), "text/plain");
    });

    int bound = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    if (bound < 0) throw EPackError("cannot listen on " + host + ":" + std::to_string(port));
    server.WidenBacklog();
    std::printf("serving %s on http://%s:%d/\n", folder.c_str(), host.c_str(), bound);
    std::fflush(stdout);
    if (!server.listen_after_bind()) throw EPackError("the server stopped");
    return 0;
}

const TPackCommandRegistration kServe{{"serve", "serve FOLDER [--port N] [--host H]",
                                       "serve news and recitation files (default 127.0.0.1:8020)", 1, 5,
                                       RunServe}};

} // namespace
