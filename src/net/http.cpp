// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/http.h"

#include "util/errors.h"
#include "util/strutils.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <memory>

namespace {

struct TReply {
    std::string* Body;
    std::string* Header;
    bool TooLarge = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* reply = static_cast<TReply*>(user);
    size_t n = size * count;
    if (reply->Body->size() + n > kHttpMaxBody) {
        reply->TooLarge = true;
        return 0; // ends the transfer with a write error
    }
    reply->Body->append(data, n);
    return n;
}

size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
    auto* reply = static_cast<TReply*>(user);
    size_t n = size * count;
    // An interim reply ("100 Continue") is followed by the real one: keep the last.
    if (n >= 5 && std::string_view(data, 5) == "HTTP/") reply->Header->clear();
    if (reply->Header->size() + n > kHttpMaxBody) return 0;
    reply->Header->append(data, n);
    return n;
}

int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// libcurl is loaded when the first request is made, not with the program: it
// brings two dozen libraries with it, and the window shows before any
// request. Its absence fails every request as a connection would.
struct TCurlApi {
    CURLcode (*GlobalInit)(long flags);
    CURL* (*EasyInit)();
    void (*EasyCleanup)(CURL* handle);
    CURLcode (*EasySetopt)(CURL* handle, CURLoption option, ...);
    CURLcode (*EasyPerform)(CURL* handle);
};

template <typename F> bool Resolve(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

const TCurlApi* CurlApi() {
    static const TCurlApi* const api = []() -> const TCurlApi* {
        void* library = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        static TCurlApi a;
        if (!Resolve(library, "curl_global_init", a.GlobalInit) ||
            !Resolve(library, "curl_easy_init", a.EasyInit) ||
            !Resolve(library, "curl_easy_cleanup", a.EasyCleanup) ||
            !Resolve(library, "curl_easy_setopt", a.EasySetopt) ||
            !Resolve(library, "curl_easy_perform", a.EasyPerform) ||
            a.GlobalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return nullptr;
        return &a;
    }();
    return api;
}

} // namespace

bool HttpGet(const THttpRequest& request, std::string& body, std::string& header) {
    body.clear();
    header.clear();
    const TCurlApi* api = CurlApi();
    if (!api) return false;
    std::unique_ptr<CURL, void (*)(CURL*)> curl(api->EasyInit(), api->EasyCleanup);
    if (!curl) return false;
    CURL* c = curl.get();
    TReply reply{&body, &header};
    // An option libcurl refuses (an old library, a URL it cannot parse) must not
    // leave a transfer running with the library's defaults: that request fails.
    bool set = true;
    auto option = [&](CURLoption name, auto value) {
        set = set && api->EasySetopt(c, name, value) == CURLE_OK;
    };
    option(CURLOPT_URL, request.URL.c_str());
    // A server setting is a bare host name: no scheme means HTTP, and nothing
    // but HTTP may be reached from it.
    option(CURLOPT_DEFAULT_PROTOCOL, "http");
    option(CURLOPT_PROTOCOLS_STR, "http,https");
    option(CURLOPT_FOLLOWLOCATION, 0L);
    option(CURLOPT_TIMEOUT_MS, kHttpTimeOutMs);
    option(CURLOPT_NOSIGNAL, 1L);
    option(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kHttpMaxBody));
    // A reply without a proper status line is still a reply: its status is "unknown".
    option(CURLOPT_HTTP09_ALLOWED, 1L);
    // An empty proxy also keeps the environment's proxy variables out.
    option(CURLOPT_PROXY, request.Proxy.c_str());
    if (!request.Proxy.empty()) option(CURLOPT_PROXYPORT, static_cast<long>(request.ProxyPort));
    option(CURLOPT_WRITEFUNCTION, WriteBody);
    option(CURLOPT_WRITEDATA, &reply);
    option(CURLOPT_HEADERFUNCTION, WriteHeader);
    option(CURLOPT_HEADERDATA, &reply);
    option(CURLOPT_USERAGENT, "Halvora/1.5");
    if (request.Cancel) {
        option(CURLOPT_NOPROGRESS, 0L);
        option(CURLOPT_XFERINFOFUNCTION, CheckCancel);
        option(CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(request.Cancel));
    }
    if (!set) return false;
    return api->EasyPerform(c) == CURLE_OK && !reply.TooLarge;
}

int ProxyPortFromText(const std::string& portText) {
    int32_t port = 0;
    if (!Trim(portText).empty() && TryStrToInt(portText, port) && port >= 1 && port <= 65535) return port;
    return kDefaultProxyPort;
}

THttpStatus HttpDownload(const std::string& server, const std::string& path, const std::string& proxy,
                         const std::string& proxyPortText, std::string& body, std::string& header,
                         const std::atomic<bool>* cancel) {
    body.clear();
    header.clear();
    if (path.empty()) throw ERangeError();
    THttpRequest request;
    request.Cancel = cancel;
    request.URL = server + (path[0] == '/' ? path : "/" + path);
    if (!proxy.empty()) {
        request.Proxy = proxy;
        request.ProxyPort = ProxyPortFromText(proxyPortText);
    }
    if (!HttpGet(request, body, header)) return hsConnectFailed;
    return ParseHttpStatus(header);
}

THttpStatus ParseHttpStatus(const std::string& header) {
    // Only the status line counts, and its end ends the number too: a status
    // line without a reason phrase ("HTTP/1.1 200") is still a 200.
    std::string line = header.substr(0, header.find_first_of("\r\n"));
    size_t blank = line.find(' ');
    if (blank == std::string::npos) return hsUnknown;
    std::string rest = line.substr(blank + 1);
    std::string status = rest.substr(0, rest.find(' '));
    int32_t code = 0;
    if (!TryStrToInt(status, code)) return hsUnknown;
    switch (code) {
    case 200:
        return hsOK;
    case 400:
        return hsBadRequest;
    case 401:
        return hsAuthorisation;
    case 403:
        return hsForbidden;
    case 404:
        return hsNotFound;
    case 500:
        return hsServerError;
    default:
        return hsUnknown;
    }
}

std::string HttpStatusText(int code) {
    switch (code) {
    case hsOK:
        return "OK";
    case hsConnectFailed:
        return "Unable to connect to Server";
    case hsBadRequest:
        return "Bad Request";
    case hsAuthorisation:
        return "Authorisation Required";
    case hsForbidden:
        return "Forbidden by Server";
    case hsNotFound:
        return "Not Found on Server";
    case hsServerError:
        return "Internal Server Error";
    default:
        return "Status Unknown";
    }
}
