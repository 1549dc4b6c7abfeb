// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/cipher.h"
#include "storage/modules.h"
#include "storage/tree.h"
#include "support/scoped.h"
#include "util/errors.h"
#include "util/fileutils.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The tree as "level:text[=data]" in pre-order, to compare shapes at a glance.
std::string Shape(const TVrnTreeItems& items) {
    std::string s;
    // Walks in pre-order through First and GetNext; only TVrnStrObj data adds "=value".
    for (TVrnTreeItem* n = items.First(); n; n = n->GetNext()) {
        if (!s.empty()) s += " ";
        s += std::to_string(n->Level()) + ":" + n->Text;
        if (auto* d = dynamic_cast<TVrnStrObj*>(n->Data.get())) s += "=" + d->Value;
    }
    return s;
}

// Returns the text of an ETreeViewError, or "no error" when f returns; any other exception passes
// through.
std::string Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const ETreeViewError& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(Tree, LoadPlacesNodesByIndentation) {
    struct Case {
        TStringList lines;
        std::string shape;
    };
    // The indent of a line is its count of leading spaces and TABs. A line may go at most one
    // level deeper than the line before it, but may rise any number of levels: in {"a"," b","
    // c"," d","e"," f"}, " d" rises from 2 to 1 and "e" to 0. Text after the first TAB is data.
    const Case cases[] = {
        {{}, ""},
        {{"a", " b", "\tc"}, "0:a 1:b 1:c"}, // space and TAB count alike
        {{"   a", " b"}, "0:a 1:b"},         // the first line is a root whatever its indent
        {{"a", " b", "  c", "   d", "e"}, "0:a 1:b 2:c 3:d 0:e"}, // up several levels at once
        {{"a", " b", "  c", " d", "e", " f"}, "0:a 1:b 2:c 1:d 0:e 1:f"},
        {{"a", " ", "\t", ""}, "0:a 1: 1: 0:"}, // blank lines are nodes with empty text
        {{"a\tx\ty", "b\t"}, "0:a=x\ty 0:b"},   // data after the first TAB; empty data, no object
        {{" \t a\tb"}, "0:a=b"},
    };
    for (const Case& c : cases) {
        TVrnTreeItems items;
        // Data objects are made only when this is set; blank lines count in Count as nodes.
        items.CreateDataObjects = true;
        items.LoadFromStrings(c.lines);
        EXPECT_EQ(Shape(items), c.shape);
        EXPECT_EQ(items.Count(), static_cast<int>(c.lines.size()));
    }
}

TEST(Tree, InvalidNodeLevelKeepsEarlierNodes) {
    // In the first list, "   a" becomes a root and "  b" fails, leaving one node. In the second
    // list, "   c" jumps from level 1 to level 3 and fails, so "a" and " b" stay and "d" is never
    // read.
    for (const TStringList& lines : {TStringList{"   a", "  b"}, TStringList{"a", " b", "   c", "d"}}) {
        TVrnTreeItems items;
        EXPECT_EQ(Message([&] { items.LoadFromStrings(lines); }), "Invalid Node Level");
        EXPECT_EQ(items.Count(), static_cast<int>(lines.size() == 2 ? 1 : 2));
    }
    // Loading again starts from empty.
    TVrnTreeItems items;
    // A second load clears the nodes of the first.
    items.LoadFromStrings({"a", "b"});
    items.LoadFromStrings({"c"});
    EXPECT_EQ(Shape(items), "0:c");
}

TEST(Tree, SaveWritesOneSpacePerLevelAndReloadsTheSameShape) {
    TVrnTreeItems items;
    items.CreateDataObjects = true;
    items.LoadFromStrings({"root\tdata", "\tchild", "\t grand\tg1\tg2", "next\t"});
    TStringList out{"kept"};
    // With false, lines are appended after "kept". Each node is written as one space per level,
    // then TAB and data when there is any. "next" had empty data, so it got no object and is
    // written bare.
    items.SaveToStrings(&out, false);
    EXPECT_EQ(out, (TStringList{"kept", "root\tdata", " child", "  grand\tg1\tg2", "next"}));
    // With true the list is cleared first, leaving the four node lines.
    items.SaveToStrings(&out, true);
    EXPECT_EQ(out.size(), 4u);
    // A null list is accepted.
    items.SaveToStrings(nullptr, true); // nothing to write to
    TVrnTreeItems again;
    again.CreateDataObjects = true;
    again.LoadFromStrings(out);
    EXPECT_EQ(Shape(again), Shape(items));

    TVrnTreeItems plain; // data texts are dropped without data objects
    // Without CreateDataObjects, the data after the TAB is dropped on load and so is missing on
    // save.
    plain.LoadFromStrings({"a\tb"});
    plain.SaveToStrings(&out, true);
    EXPECT_EQ(out, (TStringList{"a"}));
    TVrnTreeItems empty;
    empty.SaveToStrings(&out, true);
    EXPECT_TRUE(out.empty());
}

TEST(Tree, NodeNavigation) {
    TVrnTreeItems items;
    // A null parent makes a root. The flat order is a, a1, a11, a2, b, so a2 has index 3.
    TVrnTreeItem* a = items.AddItem(nullptr, "a", nullptr);
    TVrnTreeItem* b = items.AddItem(nullptr, "b", nullptr);
    TVrnTreeItem* a1 = items.AddItem(a, "a1", nullptr);
    TVrnTreeItem* a2 = items.AddItem(a, "a2", nullptr);
    TVrnTreeItem* a11 = items.AddItem(a1, "a11", nullptr);
    EXPECT_EQ(items.Count(), 5);
    EXPECT_EQ(items.IndexOf(a2), 3);
    EXPECT_EQ(a->ChildCount(), 2);
    EXPECT_EQ(a->FirstChild(), a1);
    EXPECT_EQ(a->IndexOfChild(a2), 1);
    EXPECT_EQ(a->IndexOfChild(b), -1);
    EXPECT_EQ(a11->Level(), 2);
    EXPECT_EQ(a11->Parent(), a1);
    EXPECT_EQ(a11->Owner(), &items);
    EXPECT_EQ(a->NextSibling(), b); // roots follow each other in the flat list
    EXPECT_EQ(a1->NextSibling(), a2);
    EXPECT_EQ(a2->NextSibling(), nullptr);
    EXPECT_EQ(b->NextSibling(), nullptr);
    EXPECT_EQ(Shape(items), "0:a 1:a1 2:a11 1:a2 0:b");
    EXPECT_THROW(a->Child(2), ERangeError);
    EXPECT_THROW(items.Item(5), ERangeError);

    // Moving a node takes it from its former parent; cycles are refused.
    b->AddChild(a2);
    EXPECT_EQ(a->ChildCount(), 1);
    EXPECT_EQ(a2->Parent(), b);
    EXPECT_EQ(Shape(items), "0:a 1:a1 2:a11 0:b 1:a2");
    // a11 lies under a, so this would make a cycle. A node cannot be its own child, and a tree
    // cannot take a parent from another tree.
    EXPECT_THROW(a11->AddChild(a), ETreeViewError);
    EXPECT_THROW(a->AddChild(a), ETreeViewError);
    TVrnTreeItems other;
    EXPECT_THROW(other.AddItem(a, "x", nullptr), ETreeViewError);
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
    EXPECT_EQ(items.First(), nullptr);
}

TEST(Tree, ManagerEnciphersEachLineUnderItsIndex) {
    char tmpl[] = "/tmp/hvtreeXXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string file = dir + "/QIndex.dbx";
    // The folder holds a trailing "/", so the index file is dir + "/QIndex.dbx".
    TScopedProgramFolder folder(dir + "/");
    {
        TQuranIndexHelper index;
        EXPECT_EQ(index.FileName(), file);
        EXPECT_TRUE(index.Scrambled());
        EXPECT_TRUE(index.CreateDataObjects);
        EXPECT_FALSE(index.LoadFromFile()); // no file yet
        // The inner AddItem returns the root "Nooh", which becomes the parent of "The Flood"; the
        // data texts go into TVrnStrObj objects.
        index.AddItem(index.AddItem(nullptr, "Nooh", std::make_unique<TVrnStrObj>("003")), "The Flood",
                      std::make_unique<TVrnStrObj>("003+001"));
        index.SaveToFile();
    }
    TStringList stored;
    ASSERT_TRUE(ReadFileLines(file, stored));
    ASSERT_EQ(stored.size(), 2u);
    // Line k is deciphered under key k and keeps its level spaces and its TAB-separated data
    // inside the ciphered text.
    EXPECT_EQ(DecipherText(stored[0], 0), "Nooh\t003");
    EXPECT_EQ(DecipherText(stored[1], 1), " The Flood\t003+001");
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(file, bytes));
    // Each stored line is ended by CR LF, the last one too.
    EXPECT_EQ(bytes, stored[0] + "\r\n" + stored[1] + "\r\n");

    TQuranIndexHelper reread;
    ASSERT_TRUE(reread.LoadFromFile());
    EXPECT_EQ(Shape(reread), "0:Nooh=003 1:The Flood=003+001");

    // Unscrambled, the same lines are read as they stand.
    TBasicTreeManager plain(file);
    // Turning scrambling off clears OnScrambleLine, so lines load as plain text.
    plain.SetScrambled(false);
    EXPECT_FALSE(plain.OnScrambleLine);
    plain.LoadFromStrings({"x", " y"});
    EXPECT_EQ(Shape(plain), "0:x 1:y");
    // A line that cannot be deciphered stops the load; earlier nodes stay.
    plain.SetScrambled(true);
    // The second line cannot be deciphered, so EConvertError ends the load after the first node.
    EXPECT_THROW(plain.LoadFromStrings({EncipherText("ok", 0), "!!not a stored line!!"}), EConvertError);
    EXPECT_EQ(plain.Count(), 1);
    fs::remove_all(dir);
}
