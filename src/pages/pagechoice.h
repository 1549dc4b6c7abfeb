// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which page a node of the prophets tree shows, and the captions around it:
// the welcome root, a main document (nodes -1 to -kMaxDocumentNodes) or a
// prophet's story (nodes 1 to kProphetCount).
#include "content/documents.h"
#include "content/prophets.h"
#include "pages/composer.h"
#include "pages/pagelocation.h"

#include <cstdint>
#include <string>

// The tree holds at most this many documents above the welcome root.
inline constexpr int32_t kMaxDocumentNodes = 6;

inline bool IsWelcomeNode(int32_t data) {
    return data == kWelcomeNodeData;
}
inline bool IsDocumentNode(int32_t data) {
    return data <= -1 && data >= -kMaxDocumentNodes;
}
inline bool IsProphetNode(int32_t data) {
    return data >= 1 && data <= kProphetCount;
}
// Document node -k is the document at index k - 1.
inline int32_t DocumentIndexOfNode(int32_t data) {
    return -data - 1;
}

struct TPageChoice {
    TPageLocation::Kind Page = TPageLocation::None; // None: the node shows nothing
    int32_t Document = -1;                          // its index (Document)
    int32_t Prophet = 0;                            // 1 to kProphetCount (Story)
    // Windows-1252 captions: the banner strip's two lines and the status bar.
    std::string Heading;
    std::string SubHeading;
    std::string Status;
};

// None for node data that names no page, or a document the list does not have.
TPageChoice ChoosePage(int32_t nodeData, const TMainDocManager& docs);

// The main document position of a node: 1 for the first document, 0 for
// anything else.
int MainDocumentPositionOfNode(int32_t nodeData);
