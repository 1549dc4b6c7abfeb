// SPDX-License-Identifier: GPL-3.0-or-later
// Any reply from the news server: it is taken whole or it is a busy server,
// never a half-filled list, and a click on any node of the tree opens only an
// address the replies gave, or nothing.
#include "fuzz_target.h"
#include "net/news.h"

#include <set>
#include <string>

namespace {
void CheckTree(const TNewsManager& m) {
    if (m.Connected == m.ServerBusy) __builtin_trap();
    std::set<std::string> given{m.NewsPageURL, m.SitesPageURL};
    for (const auto& n : m.NewsItems)
        given.insert(n.URL);
    for (const auto& s : m.SiteItems)
        given.insert(m.SitesPageURL + "#" + s.Anchor);
    TOutline tree = m.FillTree();
    if (tree.empty()) __builtin_trap();
    for (const auto& node : tree) {
        std::string address = m.NodeAddress(node.Data, node.Text);
        if (!address.empty() && !given.count(address)) __builtin_trap();
    }
}
} // namespace

HALVORA_FUZZ_TARGET(news) {
    std::string body(reinterpret_cast<const char*>(data), size);
    TNewsManager m;
    m.TakeNewsReply(body);
    if (m.ServerBusy && !m.NewsItems.empty()) __builtin_trap();
    CheckTree(m);
    m.TakeSitesReply(body);
    if (m.ServerBusy && !m.SiteItems.empty()) __builtin_trap();
    CheckTree(m);
    return 0;
}
