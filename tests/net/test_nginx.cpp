// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped nginx configuration over a folder written by the test: nginx
// runs as a child on a loopback port, and the reader's news manager and
// recitation module ask it as they would ask "halvora-pack serve".
#include "net/http.h"
#include "net/news.h"
#include "net/recitation.h"
#include "platform/uihooks.h"
#include "storage/modules.h"
#include "support/edition_fixture.h"
#include "support/loopback_server.h"
#include "support/pack_server.h"
#include "support/scoped.h"
#include "util/fileutils.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Returns the first of these install paths that is executable, or empty text if none of them is.
std::string FindNginx() {
    for (const char* path : {"/usr/sbin/nginx", "/usr/bin/nginx", "/usr/local/sbin/nginx"})
        if (access(path, X_OK) == 0) return path;
    return {};
}

// Reads the whole file as bytes; a file that cannot be opened gives empty text.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const std::string& path, const std::string& text) {
    // Creates the file or truncates it, then writes text as bytes.
    std::ofstream(path, std::ios::binary) << text;
}

// Replaces the one line of the shipped file that starts with what.
bool ReplaceLine(std::string& text, const std::string& what, const std::string& line) {
    // Finds the first place where what occurs anywhere in text and replaces from there up to the
    // next newline, which is kept.
    size_t at = text.find(what);
    if (at == std::string::npos) return false;
    text.replace(at, text.find('\n', at) - at, line);
    return true;
}

// Tries one TCP connection to the loopback port and closes the socket; true means something is
// listening there.
bool Accepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

class NginxTest : public ::testing::Test {
protected:
    // Builds a throwaway site under /tmp, rewrites the shipped server block to listen on a free
    // loopback port and serve that site, wraps it in a minimal main configuration, then starts
    // nginx in the foreground and waits until the port accepts.
    void SetUp() override {
        nginx_ = FindNginx();
        ASSERT_FALSE(nginx_.empty()) << "nginx is not installed (scripts/setup.sh installs nginx-light)";
        char tmpl[] = "/tmp/hvnginxXXXXXX";
        // mkdtemp fills in the XXXXXX in place, so the template has to be a writable array.
        root_ = mkdtemp(tmpl);
        // nginx started by root serves as an unprivileged user: it must be able to read.
        chmod(root_.c_str(), 0755);
        site_ = root_ + "/site";
        fs::create_directories(site_ + "/Quran_RAM");
        Write(site_ + "/news.txt",
              "<[Tarnwick Direct - Data Service]>\r\nhttp://n/\r\n7 <|> http://n/7 <|> Seven\r\n");
        Write(site_ + "/sites.txt", "<[Tarnwick Direct - Data Service]>\r\nhttp://s/\r\nfaq<|>Questions\r\n");
        // Only R2.ram is a real verse file; R1.ram is missing from the folder.
        Write(site_ + "/Quran_RAM/R2.ram", "pnm://audio/001002.ra\n");
        Write(root_ + "/secret.txt", "secret");
        // R3.ram is a link that points outside the served folder, to secret.txt beside site/.
        fs::create_symlink(root_ + "/secret.txt", site_ + "/Quran_RAM/R3.ram");

        // ClosedPort serves here as a free port for nginx to bind.
        port_ = TLoopbackServer::ClosedPort();
        std::string server = ReadText(HALVORA_SOURCE_DIR "/share/nginx/halvora.conf");
        // The shipped file must contain a "listen " line and a "root " line, or the test stops
        // here.
        ASSERT_TRUE(ReplaceLine(server, "listen ", "listen 127.0.0.1:" + std::to_string(port_) + ";"));
        ASSERT_TRUE(ReplaceLine(server, "root ", "root " + site_ + ";"));
        Write(root_ + "/halvora.conf", server);
        // Every path nginx writes to (error log, pid file, temporary folders) lies under root_, so
        // it needs no system folders and TearDown removes all of it.
        Write(root_ + "/nginx.conf", "worker_processes 1;\nerror_log " + root_ + "/error.log;\npid " + root_ +
                                         "/nginx.pid;\nevents { worker_connections 64; }\nhttp {\n"
                                         "  access_log off;\n"
                                         "  client_body_temp_path " +
                                         root_ +
                                         "/body;\n"
                                         "  proxy_temp_path " +
                                         root_ +
                                         "/proxy;\n"
                                         "  fastcgi_temp_path " +
                                         root_ +
                                         "/fastcgi;\n"
                                         "  uwsgi_temp_path " +
                                         root_ +
                                         "/uwsgi;\n"
                                         "  scgi_temp_path " +
                                         root_ +
                                         "/scgi;\n"
                                         "  include " +
                                         root_ + "/halvora.conf;\n}\n");
        // The child sends stderr to /dev/null and turns into nginx; "daemon off;" keeps nginx in
        // the foreground, so pid_ is nginx itself and TearDown can signal it. _exit(127) is
        // reached only if execl fails.
        pid_ = fork();
        if (pid_ == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            execl(nginx_.c_str(), nginx_.c_str(), "-p", root_.c_str(), "-c", (root_ + "/nginx.conf").c_str(),
                  "-g", "daemon off;", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Polls up to 100 times, 50 ms apart (about 5 s); if the child has already exited, pid_ is
        // cleared so TearDown does not signal a process that has been reaped.
        for (int i = 0; i < 100 && !Accepts(port_); ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // If nginx did not come up, its error log is printed with the failure.
        ASSERT_TRUE(pid_ > 0 && Accepts(port_)) << ReadText(root_ + "/error.log");
        address_ = "127.0.0.1:" + std::to_string(port_);
    }
    void TearDown() override {
        if (pid_ > 0) {
            // SIGTERM, then waitpid so that nginx has exited before its folder is removed.
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (!root_.empty()) fs::remove_all(root_);
    }

    std::string nginx_, root_, site_, address_;
    int port_ = 0;
    pid_t pid_ = -1;
};

TEST_F(NginxTest, TheNewsManagerReadsBothReplies) {
    TNewsManager news;
    // The manager uses the same paths as in the unit tests, now answered from the files written in
    // SetUp.
    news.RequestNews(address_ + kNewsPath, 3);
    ASSERT_TRUE(news.Connected);
    ASSERT_EQ(news.NewsItems.size(), 1u);
    EXPECT_EQ(news.NewsItems[0].NewsID, 7);
    EXPECT_EQ(news.NewsItems[0].Title, "Seven");
    EXPECT_EQ(news.NewsPageURL, "http://n/");
    news.RequestSites(address_ + kSitesPath);
    ASSERT_TRUE(news.Connected);
    ASSERT_EQ(news.SiteItems.size(), 1u);
    EXPECT_EQ(news.SiteItems[0].Anchor, "faq");
    EXPECT_TRUE(NewsServerReachable(address_));
    // What a cache in front needs, and the text's character set.
    std::string body, header;
    // HttpGet gives the raw header, so the response headers set by the shipped configuration can
    // be searched for directly.
    ASSERT_TRUE(HttpGet({address_ + kNewsPath + "?N=3"}, body, header));
    EXPECT_NE(header.find("Cache-Control: public, max-age=300"), std::string::npos) << header;
    EXPECT_NE(header.find("Content-Type: text/plain; charset=windows-1252"), std::string::npos) << header;
}

TEST_F(NginxTest, ARecitationDownloadsAndOnlyTheFolderIsServed) {
    TFixtureFolder folder;
    TScopedUiHooks hooks;
    std::vector<std::string> opened, messages;
    UiHooks().ShellOpen = [&](const std::string& target) {
        opened.push_back(target);
        return true;
    };
    UiHooks().ShowMessageDialog = [&](uint8_t, int32_t, uint16_t, const std::string& text, const std::string&,
                                      bool) {
        messages.push_back(text);
        return mrOk;
    };
    // Four header lines and three names, enciphered as the module stores them; verse 1:1 maps to
    // R1.ram, 1:2 to R2.ram and 1:3 to the link.
    TStringList table = {"h0", "h1", "h2", "h3", "R1.ram", "R2.ram", "R3.ram"};
    EncipherLines(table);
    WriteFileLines(folder.Path() + kRecitationFileName, table);
    TQRemoteAudio audio(nullptr, "");
    audio.CacheFolder = folder.Path() + "cache/";
    audio.Server = address_;
    audio.Load();
    // R2.ram is downloaded into the cache folder and the saved copy is opened.
    audio.PlayVerse(1, 2);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(opened, std::vector<std::string>{folder.Path() + "cache/R2.ram"});
    std::string saved;
    ASSERT_TRUE(ReadFileBytes(folder.Path() + "cache/R2.ram", saved));
    EXPECT_EQ(saved, "pnm://audio/001002.ra\n");
    // A verse the folder lacks, and a link out of the folder, are refused.
    audio.PlayVerse(1, 1);
    audio.PlayVerse(1, 3);
    ASSERT_EQ(messages.size(), 2u);
    // The missing file gives a 404 and the link a 403, each shown by its status text in quotes.
    EXPECT_NE(messages[0].find("\"Not Found on Server\""), std::string::npos);
    EXPECT_NE(messages[1].find("\"Forbidden by Server\""), std::string::npos);
    // The refused link leaves no file in the cache.
    EXPECT_FALSE(fs::exists(folder.Path() + "cache/R3.ram"));

    std::string body, header;
    // news.txt is not served under its own name, the folder gives no listing, and neither a ../
    // path nor a file beside site/ comes back with 200; "secret" never appears in any body.
    for (const char* path : {"/news.txt", "/Quran_RAM/", "/Quran_RAM/../secret.txt", "/secret.txt"}) {
        EXPECT_TRUE(HttpGet({address_ + path}, body, header));
        EXPECT_EQ(body.find("secret"), std::string::npos) << path;
        EXPECT_NE(ParseHttpStatus(header), hsOK) << path;
    }
    // A verse file carries a Cache-Control header as well.
    ASSERT_TRUE(HttpGet({address_ + "/Quran_RAM/R2.ram"}, body, header));
    EXPECT_NE(header.find("Cache-Control: public, max-age="), std::string::npos) << header;
    // Each of these methods is sent as raw bytes and must be answered with 405.
    for (const char* method : {"POST", "PUT", "DELETE"}) {
        std::string reply = RawLoopbackRequest(
            port_, std::string(method) + " /Quran_RAM/R2.ram HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n"
                                         "Connection: close\r\n\r\n");
        EXPECT_EQ(reply.rfind("HTTP/1.1 405", 0), 0u) << method << ": " << reply.substr(0, 40);
    }
}

} // namespace
