// SPDX-License-Identifier: GPL-3.0-or-later
// The HTTP client against a server on 127.0.0.1 started by each test.
#include "net/http.h"
#include "support/loopback_server.h"
#include "util/errors.h"
#include "util/fileutils.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>

namespace {

struct TStatusCase {
    const char* Name;
    std::string Reply;
    THttpStatus Code;
};

// Only 200, 400, 401, 403, 404 and 500 map to codes of their own here; 302 and 201 give hsUnknown,
// and replies the client refuses outright give hsConnectFailed.
TEST(HttpDownloadTest, EachReplyGivesItsCode) {
    // One byte over kHttpMaxBody, so the two over-limit cases hit the limit both with and without
    // a Content-Length that announces it.
    const std::string big(kHttpMaxBody + 1, 'x');
    const TStatusCase cases[] = {
        {"200", TLoopbackServer::Reply(200, "OK", "metadata"), hsOK},
        {"400", TLoopbackServer::Reply(400, "Bad Request", "no"), hsBadRequest},
        {"401", TLoopbackServer::Reply(401, "Unauthorized", "no"), hsAuthorisation},
        {"403", TLoopbackServer::Reply(403, "Forbidden", "no"), hsForbidden},
        {"404", TLoopbackServer::Reply(404, "Not Found", "no"), hsNotFound},
        {"500", TLoopbackServer::Reply(500, "Internal Server Error", "no"), hsServerError},
        {"302 is not followed", TLoopbackServer::Reply(302, "Found", "", "Location: /elsewhere\r\n"),
         hsUnknown},
        {"201", TLoopbackServer::Reply(201, "Created", "x"), hsUnknown},
        // A reply with no status line has no numeric status; a status line
        // without its number is refused by the client.
        {"no status line", "just some text\r\n", hsUnknown},
        {"status without a number", "HTTP/1.1 OK\r\nContent-Length: 2\r\n\r\nhi", hsConnectFailed},
        {"status line without a reason", "HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nhi", hsOK},
        {"body over the limit, length given", TLoopbackServer::Reply(200, "OK", big), hsConnectFailed},
        {"body over the limit, no length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big,
         hsConnectFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh server for each case, so Requests() holds only this case's request; the handler
        // ignores the request line and sends c.Reply byte for byte.
        TLoopbackServer server([&](const std::string&) { return TLoopbackServer::TReply{c.Reply}; });
        // Seeded with "stale" so the checks below show that the outputs were overwritten and not
        // left over.
        std::string body = "stale", header = "stale";
        THttpStatus code = HttpDownload(server.Address(), "/Quran_RAM/Q001001.ram", "", "", body, header);
        EXPECT_EQ(code, c.Code);
        ASSERT_EQ(server.Requests().size(), 1u);
        // The path goes out unchanged with HTTP/1.1, whatever the reply turns out to be.
        EXPECT_EQ(server.Requests()[0], "GET /Quran_RAM/Q001001.ram HTTP/1.1");
        if (c.Code == hsOK) {
            // The expected body is everything after the first blank line: "metadata" for the "200"
            // case and "hi" for the status line without a reason.
            EXPECT_EQ(body, c.Reply.substr(c.Reply.find("\r\n\r\n") + 4));
        }
        // Only replies that start with "HTTP/1.1 " followed by a digit have a status line to
        // compare; index 9 is the first character after that 9-character prefix.
        if (c.Code != hsConnectFailed && c.Reply.rfind("HTTP/1.1 ", 0) == 0 && std::isdigit(c.Reply[9])) {
            // The first 12 characters are the version and the number, for example "HTTP/1.1 404",
            // so header must begin with the status line.
            EXPECT_EQ(header.substr(0, 12), c.Reply.substr(0, 12)) << "status line first";
        }
        if (c.Code == hsConnectFailed) {
            // A refused reply may leave part of a body behind, but never more than the limit.
            EXPECT_LE(body.size(), kHttpMaxBody);
        }
    }
}

TEST(HttpDownloadTest, AStalledReplyEndsAtTheTimeOut) {
    TLoopbackServer server([](const std::string&) {
        // The second field is a delay in milliseconds before the reply is sent; 6000 outlasts the
        // client's time-out.
        return TLoopbackServer::TReply{TLoopbackServer::Reply(200, "OK", "late"), 6000};
    });
    std::string body, header;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(HttpDownload(server.Address(), "/x", "", "", body, header), hsConnectFailed);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                  .count();
    // 100 ms of slack below kHttpTimeOutMs allows for timer granularity; the 5000 bound shows the
    // client gave up well before the 6000 ms delay ran out.
    EXPECT_GE(ms, kHttpTimeOutMs - 100);
    EXPECT_LT(ms, 5000);
    EXPECT_TRUE(body.empty());
}

TEST(HttpDownloadTest, AClosedPortCannotConnect) {
    std::string body, header;
    // ClosedPort gives a loopback port with nothing listening, so the connection itself fails.
    EXPECT_EQ(HttpDownload("127.0.0.1:" + std::to_string(TLoopbackServer::ClosedPort()), "/x", "", "", body,
                           header),
              hsConnectFailed);
    EXPECT_TRUE(header.empty());
}

// Reads the process's memory map as text and looks for any mapped path that contains "libcurl",
// which shows whether the library has been loaded so far.
bool CurlLoaded() {
    std::string maps;
    EXPECT_TRUE(ReadFileBytes("/proc/self/maps", maps));
    return maps.find("libcurl") != std::string::npos;
}

// Each test runs in a process of its own: this one sees the library come in.
TEST(HttpDownloadTest, TheHttpLibraryComesWithTheFirstRequest) {
    // Before any request the library must not be mapped at all.
    EXPECT_FALSE(CurlLoaded()) << "libcurl is linked into the program";
    TLoopbackServer server([](const std::string&) {
        return TLoopbackServer::TReply{TLoopbackServer::Reply(200, "OK", "news")};
    });
    std::string body, header;
    EXPECT_EQ(HttpDownload(server.Address(), "/n", "", "", body, header), hsOK);
    EXPECT_EQ(body, "news");
    // After the first successful download the library appears in the map.
    EXPECT_TRUE(CurlLoaded());
}

TEST(HttpDownloadTest, PathGetsItsLeadingSlashAndAnEmptyPathIsARangeError) {
    TLoopbackServer server(
        [](const std::string&) { return TLoopbackServer::TReply{TLoopbackServer::Reply(200, "OK", "")}; });
    std::string body, header;
    EXPECT_EQ(HttpDownload(server.Address(), "news.txt", "", "", body, header), hsOK);
    EXPECT_EQ(HttpDownload("http://" + server.Address(), "/with-scheme", "", "", body, header), hsOK);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[0], "GET /news.txt HTTP/1.1");
    EXPECT_EQ(server.Requests()[1], "GET /with-scheme HTTP/1.1");
    // An empty path throws instead of returning a status, and no request is counted for it.
    EXPECT_THROW(HttpDownload(server.Address(), "", "", "", body, header), ERangeError);
}

TEST(HttpDownloadTest, AProxyGetsTheWholeAddress) {
    // The loopback server plays the proxy; the target host is never contacted.
    TLoopbackServer proxy([](const std::string&) {
        return TLoopbackServer::TReply{TLoopbackServer::Reply(200, "OK", "via proxy")};
    });
    std::string body, header;
    // The third and fourth arguments are the proxy host and its port as text; "recitation.invalid"
    // uses a reserved name that cannot resolve, so only the proxy can answer.
    EXPECT_EQ(HttpDownload("recitation.invalid", "/Quran_RAM/a.ram", "127.0.0.1",
                           std::to_string(proxy.Port()), body, header),
              hsOK);
    EXPECT_EQ(body, "via proxy");
    ASSERT_EQ(proxy.Requests().size(), 1u);
    // Through a proxy the request line carries the absolute URI, scheme and host included.
    EXPECT_EQ(proxy.Requests()[0], "GET http://recitation.invalid/Quran_RAM/a.ram HTTP/1.1");
}

TEST(HttpDownloadTest, ProxyPortText) {
    // Empty text, non-numeric text, 70000 (above 65535) and 0 all fall back to 8080; spaces around
    // the number are accepted.
    EXPECT_EQ(ProxyPortFromText(""), 8080);
    EXPECT_EQ(ProxyPortFromText("abc"), 8080);
    EXPECT_EQ(ProxyPortFromText("3128"), 3128);
    EXPECT_EQ(ProxyPortFromText(" 81 "), 81);
    EXPECT_EQ(ProxyPortFromText("70000"), 8080);
    EXPECT_EQ(ProxyPortFromText("0"), 8080);
}

TEST(HttpStatusTest, ParseAndText) {
    // HTTP/1.0 is read as well, and the header lines after the status line are ignored.
    EXPECT_EQ(ParseHttpStatus("HTTP/1.0 200 OK\r\nServer: x\r\n"), hsOK);
    EXPECT_EQ(ParseHttpStatus("HTTP/1.1 404 Not Found\r\n"), hsNotFound);
    EXPECT_EQ(ParseHttpStatus("HTTP/1.1 302 Found\r\n"), hsUnknown);
    EXPECT_EQ(ParseHttpStatus("noblank"), hsUnknown);
    EXPECT_EQ(ParseHttpStatus(""), hsUnknown);
    // Two spaces after the version: the number has to follow exactly one space.
    EXPECT_EQ(ParseHttpStatus("HTTP/1.1  200 OK"), hsUnknown);
    // Only the status line is read: a number further down does not count.
    EXPECT_EQ(ParseHttpStatus("HTTP/1.1\r\nX: 200 OK\r\n"), hsUnknown);
    const char* texts[] = {"OK",
                           "Unable to connect to Server",
                           "Bad Request",
                           "Authorisation Required",
                           "Forbidden by Server",
                           "Not Found on Server",
                           "Internal Server Error"};
    // HttpStatusText maps the integers 0 to 6 to these texts in order; any value outside that
    // range, negative or large, gives "Status Unknown".
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(HttpStatusText(i), texts[i]);
    EXPECT_EQ(HttpStatusText(7), "Status Unknown");
    EXPECT_EQ(HttpStatusText(-1), "Status Unknown");
    EXPECT_EQ(HttpStatusText(255), "Status Unknown");
}

} // namespace
