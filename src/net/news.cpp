// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/news.h"

#include "net/http.h"
#include "platform/uihooks.h"
#include "util/strutils.h"

namespace {

// The reply's lines when its head is acceptable, otherwise nothing: no marker,
// or too short to carry the page address.
bool AcceptReply(const std::string& body, TStringList& lines) {
    // The first line must be the marker and the second is the page address, so a usable reply has
    // at least two lines.
    lines = SplitLines(body);
    return lines.size() >= 2 && SameTextTrimmed(lines[0], kNewsMarker);
}

bool IsBlankLine(const std::string& line) {
    return Trim(line).empty();
}

} // namespace

void TNewsManager::RequestNews(const std::string& url, int count) {
    // Reset first, so a failed request leaves Connected and ServerBusy both false and FillTree
    // reports an unavailable connection.
    Connected = false;
    ServerBusy = false;
    NewsItems.clear();
    std::string body, header;
    // The count goes in the query: count 5 requests url + "?N=5".
    if (!HttpGet({url + "?N=" + std::to_string(count)}, body, header)) return;
    TakeNewsReply(body);
}

void TNewsManager::TakeNewsReply(const std::string& body) {
    // Reaching this point means the request itself succeeded; only a malformed reply below turns
    // it into "server busy".
    Connected = true;
    ServerBusy = false;
    NewsItems.clear();
    TStringList lines;
    std::vector<TDirectNewsItem> items;
    bool wellFormed = AcceptReply(body, lines);
    // Items collect in a local list, so one bad line leaves NewsItems empty rather than
    // half-filled.
    for (size_t i = 2; wellFormed && i < lines.size(); ++i) {
        if (IsBlankLine(lines[i])) continue;
        TStringList f = SplitTrimmed(lines[i], kNewsFieldSeparator);
        // Each line needs at least ID, address and title fields; any further fields are ignored.
        if (f.size() < 3) {
            wellFormed = false;
            break;
        }
        TDirectNewsItem item;
        // An ID that is not an integer becomes 0 instead of rejecting the line.
        if (!TryStrToInt(f[0], item.NewsID)) item.NewsID = 0;
        item.URL = f[1];
        item.Title = f[2];
        items.push_back(std::move(item));
    }
    // A bad head or a bad line is reported as a busy server, not as a lost connection, and the old
    // page address is kept.
    if (!wellFormed) {
        ServerBusy = true;
        Connected = false;
        return;
    }
    NewsPageURL = lines[1];
    NewsItems = std::move(items);
}

void TNewsManager::RequestSites(const std::string& url) {
    Connected = false;
    ServerBusy = false;
    SiteItems.clear();
    std::string body, header;
    if (!HttpGet({url}, body, header)) return;
    TakeSitesReply(body);
}

void TNewsManager::TakeSitesReply(const std::string& body) {
    Connected = true;
    ServerBusy = false;
    SiteItems.clear();
    TStringList lines;
    if (!AcceptReply(body, lines)) {
        ServerBusy = true;
        Connected = false;
        return;
    }
    SitesPageURL = lines[1];
    // Unlike news lines, site lines are not checked for a field count; every non-blank line
    // becomes an entry.
    for (size_t i = 2; i < lines.size(); ++i) {
        if (IsBlankLine(lines[i])) continue;
        // The text after the separator and the text before it fill the item's first and second
        // fields in that order.
        SiteItems.push_back(
            {TextAfter(lines[i], kNewsFieldSeparator), TextBefore(lines[i], kNewsFieldSeparator)});
    }
}

TOutline TNewsManager::FillTree() const {
    TOutline nodes;
    // Unconnected, the tree is a single root line whose text tells a rejected reply from a failed
    // request.
    if (!Connected) {
        nodes.push_back(
            {ServerBusy ? "Server Busy/Unavailable" : "Internet connection unavailable", 0, 3, 3, -1});
        return nodes;
    }
    // The last field is the index of the parent node, -1 for a root; news items hang under node 0.
    nodes.push_back({"Project News", kNewsBranchData, 0, 0, -1});
    for (const auto& n : NewsItems)
        nodes.push_back({n.Title, n.NewsID, 1, 1, 0});
    // Taken before pushing, so it is the index the "Internet Sites" node gets: with two news items
    // it is 3 and each site node points to 3.
    int sites = static_cast<int>(nodes.size());
    nodes.push_back({"Internet Sites", kSitesBranchData, 2, 2, -1});
    for (const auto& s : SiteItems)
        nodes.push_back({s.Name, kSiteNodeData, 1, 1, sites});
    return nodes;
}

TDirectNewsItem TNewsManager::FindNewsItem(int32_t id) const {
    for (const auto& n : NewsItems)
        if (n.NewsID == id) return n;
    TDirectNewsItem none;
    // An ID of -1 is the not-found marker that NodeAddress tests for.
    none.NewsID = -1;
    return none;
}

TDirectSiteItem TNewsManager::FindSite(const std::string& name) const {
    for (const auto& s : SiteItems)
        if (s.Name == name) return s;
    return {};
}

std::string TNewsManager::NodeAddress(int32_t data, const std::string& nodeText) const {
    TDirectNewsItem item = FindNewsItem(data);
    // News IDs are tried first, so an item whose ID equals a branch or site constant resolves to
    // that item's address.
    if (item.NewsID != -1) return item.URL;
    if (data == kSiteNodeData) {
        TDirectSiteItem site = FindSite(nodeText);
        // A site with an empty anchor is not linked to; the lookup falls through to the branch
        // checks.
        if (!site.Anchor.empty()) return SitesPageURL + "#" + site.Anchor;
    }
    if (data == kNewsBranchData) return NewsPageURL;
    if (data == kSitesBranchData) return SitesPageURL;
    return {};
}

void TNewsManager::OpenNode(int32_t data, const std::string& nodeText) const {
    std::string address = NodeAddress(data, nodeText);
    // A node with no address, such as the status line of an unconnected tree, opens nothing.
    if (!address.empty()) OpenURL(address);
}

bool NewsServerReachable(const std::string& server) {
    std::string body, header;
    // Any completed request counts as reachable, whatever status the reply carries.
    return HttpGet({server + kSitesPath}, body, header);
}

bool OpenURL(const std::string& text) {
    std::string t = Trim(text);
    // A leading slash or backslash is a local path, which this function never opens.
    if (t.empty() || t[0] == '/' || t[0] == '\\') return false; // a local path
    std::string lower = LowerCase(t);
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) {
        // "host/page" is a web address; "scheme:..." other than the web is not opened.
        size_t colon = t.find(':'), slash = t.find('/');
        // A colon before the first slash starts a scheme unless what follows it, up to "/", "?" or
        // "#", is an integer: "host:8080/page" is a port and is opened, "mailto:a" is refused.
        bool hasScheme = colon != std::string::npos && (slash == std::string::npos || colon < slash) &&
                         !IsInteger(t.substr(colon + 1, t.find_first_of("/?#", colon) - colon - 1));
        if (hasScheme) return false;
        t = "http://" + t;
    }
    return OpenWithShell(t);
}
