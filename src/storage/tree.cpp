// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/tree.h"

#include "storage/cipher.h"
#include "storage/modules.h"
#include "util/errors.h"
#include "util/fileutils.h"

#include <algorithm>

// The default TQuranIndexHelper constructor joins this name to ProgramFolder().
const char* const kQuranIndexFile = "QIndex.dbx";

std::unique_ptr<TVrnDataObject> TVrnDataObjManager::MakeDataObject(const std::string& dataText) {
    // A null result means the node has no Data. Lines without a tab, and every line when
    // CreateDataObjects is off, get none.
    if (!CreateDataObjects || dataText.empty()) return nullptr;
    return std::make_unique<TVrnStrObj>(dataText);
}

// ---------------------------------------------------------------------------

int TVrnTreeItem::Level() const {
    // This counts ancestors by walking up on each call, so a root is 0 and the cost grows with
    // depth.
    int level = 0;
    for (const TVrnTreeItem* p = FParent; p; p = p->FParent)
        ++level;
    return level;
}

TVrnTreeItem* TVrnTreeItem::Child(int index) const {
    if (index < 0 || index >= ChildCount()) throw ERangeError();
    return FChildren[index];
}

// The search is linear and gives -1 when the node is not a direct child.
int TVrnTreeItem::IndexOfChild(const TVrnTreeItem* child) const {
    auto it = std::find(FChildren.begin(), FChildren.end(), child);
    return it == FChildren.end() ? -1 : static_cast<int>(it - FChildren.begin());
}

void TVrnTreeItem::Detach() {
    // Only the parent's child list changes. The node stays owned by the list's FItems and becomes
    // a root.
    if (!FParent) return;
    auto& siblings = FParent->FChildren;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    FParent = nullptr;
}

void TVrnTreeItem::AddChild(TVrnTreeItem* node) {
    // The node must belong to the same list. It is taken from its old parent and becomes this
    // node's last child.
    if (!node || node->FOwner != FOwner) throw ETreeViewError("Invalid Node");
    // A node under itself would make the walks endless.
    for (const TVrnTreeItem* p = this; p; p = p->FParent)
        if (p == node) throw ETreeViewError("Invalid Node");
    node->Detach();
    node->FParent = this;
    FChildren.push_back(node);
}

TVrnTreeItem* TVrnTreeItem::NextSibling() const {
    if (FParent) {
        int i = FParent->IndexOfChild(this);
        return i + 1 < FParent->ChildCount() ? FParent->FChildren[i + 1] : nullptr;
    }
    // Roots are ordered by their position in the owner's FItems, so the next root is the next item
    // there that has no parent.
    const auto& items = FOwner->FItems;
    int i = FOwner->IndexOf(this);
    for (size_t k = static_cast<size_t>(i) + 1; k < items.size(); ++k)
        if (!items[k]->FParent) return items[k].get();
    return nullptr;
}

// This gives pre-order: the first child, else the next sibling of this node or of its nearest
// ancestor that has one. For A{B,C} followed by root D, the order is A, B, C, D, then null.
TVrnTreeItem* TVrnTreeItem::GetNext() const {
    if (!FChildren.empty()) return FChildren.front();
    for (const TVrnTreeItem* n = this; n; n = n->FParent)
        if (TVrnTreeItem* s = n->NextSibling()) return s;
    return nullptr;
}

// ---------------------------------------------------------------------------

TVrnTreeItem* TVrnTreeItems::Item(int index) const {
    if (index < 0 || index >= Count()) throw ERangeError();
    return FItems[index].get();
}

int TVrnTreeItems::IndexOf(const TVrnTreeItem* node) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == node) return static_cast<int>(i);
    return -1;
}

// Clear destroys every node, so every pointer handed out by AddItem, Item or Child stops being
// valid.
void TVrnTreeItems::Clear() {
    FItems.clear();
}

// The parent must belong to this list. The node is owned by FItems, and with a parent it also
// becomes that parent's last child.
TVrnTreeItem* TVrnTreeItems::AddItem(TVrnTreeItem* parent, const std::string& text,
                                     std::unique_ptr<TVrnDataObject> data) {
    if (parent && parent->FOwner != this) throw ETreeViewError("Invalid Node");
    std::unique_ptr<TVrnTreeItem> node(new TVrnTreeItem(this));
    node->Text = text;
    node->Data = std::move(data);
    TVrnTreeItem* raw = node.get();
    FItems.push_back(std::move(node));
    if (parent) parent->AddChild(raw);
    return raw;
}

void TVrnTreeItems::LoadFromStrings(const TStringList& lines) {
    Clear();
    TVrnTreeItem* previous = nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        // The line is deciphered under its index before its indent is read, because the indent
        // itself is stored enciphered.
        if (OnScrambleLine) OnScrambleLine(line, static_cast<int32_t>(i), false);
        size_t indent = line.find_first_not_of("\t ");
        if (indent == std::string::npos) indent = line.size();
        // The cap keeps the count within int range.
        const int level = static_cast<int>(std::min<size_t>(indent, 1u << 30));
        size_t tab = line.find('\t', indent);
        // The text runs from the indent to the first tab after it, and everything after that tab
        // is the data.
        std::string text = line.substr(indent, tab == std::string::npos ? std::string::npos : tab - indent);
        std::string data = tab == std::string::npos ? std::string() : line.substr(tab + 1);

        TVrnTreeItem* parent = nullptr;
        if (previous) {
            const int prevLevel = previous->Level();
            // A line may go at most one level deeper than the line before it. For example, level 1
            // followed by level 3 throws.
            if (level > prevLevel + 1) throw ETreeViewError("Invalid Node Level");
            if (level == prevLevel + 1) {
                parent = previous;
            } else {
                // This climbs from the previous node to its ancestor at the new line's level and
                // uses that ancestor's parent. A line at level 1 after one at level 3 becomes a
                // child of the level-0 ancestor.
                TVrnTreeItem* sibling = previous;
                while (sibling->Level() > level)
                    sibling = sibling->Parent();
                parent = sibling->Parent();
            }
        }
        previous = AddItem(parent, text, MakeDataObject(data));
    }
}

void TVrnTreeItems::SaveToStrings(TStringList* lines, bool clearFirst) {
    if (!lines) return;
    if (clearFirst) lines->clear();
    int32_t k = 0;
    // k counts lines in the order they are written, so each line is enciphered under the same
    // index that LoadFromStrings deciphers it with.
    for (TVrnTreeItem* n = First(); n; n = n->GetNext(), ++k) {
        // One space per level is written, which LoadFromStrings reads back as the same level.
        std::string line(static_cast<size_t>(n->Level()), ' ');
        line += n->Text;
        // Data is written after a tab only when it is a TVrnStrObj. Otherwise the line holds only
        // the indent and the text.
        if (auto* s = dynamic_cast<TVrnStrObj*>(n->Data.get())) line += "\t" + s->Value;
        if (OnScrambleLine) OnScrambleLine(line, k, true);
        lines->push_back(std::move(line));
    }
}

// ---------------------------------------------------------------------------

TBasicTreeManager::TBasicTreeManager(std::string fileName) : FFileName(std::move(fileName)) {
    // Trees start enciphered, one line key per line index.
    SetScrambled(true);
}

void TBasicTreeManager::SetScrambled(bool value) {
    FScrambled = value;
    if (value)
        OnScrambleLine = [this](std::string& line, int32_t index, bool encode) {
            ScrambleLine(line, index, encode);
        };
    else
        OnScrambleLine = nullptr;
}

void TBasicTreeManager::ScrambleLine(std::string& line, int32_t index, bool encode) {
    // Enciphering and deciphering go through the shared text cipher, with the line index as the
    // key.
    line = encode ? EncipherText(line, index) : DecipherText(line, index);
}

bool TBasicTreeManager::LoadFromFile() {
    TStringList lines;
    // This returns false only when the file cannot be read. Cipher errors and ETreeViewError from
    // malformed levels propagate to the caller.
    if (!ReadFileLines(FFileName, lines)) return false;
    LoadFromStrings(lines);
    return true;
}

void TBasicTreeManager::SaveToFile() {
    TStringList lines;
    // All lines are built and enciphered before anything is written, so an error while enciphering
    // leaves the file as it was.
    SaveToStrings(&lines, true);
    WriteFileLines(FFileName, lines);
}

// ---------------------------------------------------------------------------

TQuranIndexHelper::TQuranIndexHelper() : TQuranIndexHelper(ProgramFolder() + kQuranIndexFile) {}

TQuranIndexHelper::TQuranIndexHelper(std::string fileName) : TBasicTreeManager(std::move(fileName)) {
    // CreateDataObjects is set so that the text after each line's tab is kept as a TVrnStrObj and
    // written back on save.
    CreateDataObjects = true;
}
