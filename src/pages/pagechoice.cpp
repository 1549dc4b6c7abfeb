// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/pagechoice.h"

namespace {
const char* const kBismillah = "In the Name of Allah, Most Gracious, Most Merciful";
const char* const kWelcome = "Welcome to Halvora";
} // namespace

// Node data of no kind keeps the default None choice, and a document node past the end of docs
// returns a fresh one; every other branch fills Page, the document index or prophet number, and
// the three captions.
TPageChoice ChoosePage(int32_t nodeData, const TMainDocManager& docs) {
    TPageChoice c;
    if (IsWelcomeNode(nodeData)) {
        c.Page = TPageLocation::Welcome;
        c.Heading = c.Status = kWelcome;
        c.SubHeading = kBismillah;
    } else if (IsDocumentNode(nodeData)) {
        const int32_t index = DocumentIndexOfNode(nodeData);
        // Node -4 is index 3, which is shown only when docs holds at least four documents.
        if (index >= docs.Count()) return {};
        c.Page = TPageLocation::Document;
        c.Document = index;
        c.Heading = c.Status = docs.Items(index).Title;
        c.SubHeading = kBismillah;
    } else if (IsProphetNode(nodeData)) {
        c.Page = TPageLocation::Story;
        c.Prophet = nodeData;
        const std::string name = ProphetName(nodeData, 2);
        c.Heading = "Prophet " + name;
        c.SubHeading = ProphetBlessing(nodeData, 1).substr(2);
        c.Status = "Prophet " + name + " - Allah's Peace and Blessings be upon him";
    }
    return c;
}

int MainDocumentPositionOfNode(int32_t nodeData) {
    // Node -1 gives 1 and node -6 gives 6; every other node gives 0.
    return IsDocumentNode(nodeData) ? -nodeData : 0;
}
