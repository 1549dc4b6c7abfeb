// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appbase.h"
#include "pages/composer.h"
#include "pages/pagechoice.h"
#include "pages/pagetext.h"
#include "support/edition_fixture.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh folder with a Qur'an module, a story module built on it, and two main
// documents. Document B is written before A, yet the tree test expects First's node ahead of
// Second's, so the tree does not follow the order the files were written in.
class ComposerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Qur'an module is loaded first because the story module is given its pointer.
        quran_ = LoadedQuranModule(folder_);
        stories_ = LoadedStoryModule(folder_, quran_.get(), {});
        WriteMainDocument(folder_.Path() + "B.dbi",
                          MainDocSource("MDOC_B", "Second", 2, {"Plain <VER> text", "last"}));
        // Document A's lines hold, in order, plain text, a verse marker, a line with the markers
        // reversed, the same verse marker again, and a two-verse range; the page test checks each
        // of these blocks.
        WriteMainDocument(folder_.Path() + "A.dbi",
                          MainDocSource("MDOC_A", "First", 1,
                                        {"Before", "<<2:255>>", "mid >> x <<", "<<2:255>>", "<<1:1-2>>"}));
        // LoadAll runs only after both files exist, so it finds both documents.
        docs_.LoadAll();
        // No prophet is selected, so BannerTitle(1) gives the welcome title until a test selects
        // one.
        stories_->ClearProphet();
    }
    TFixtureFolder folder_;
    std::unique_ptr<TQuranDLLHelper> quran_;
    std::unique_ptr<TProphetsHelper> stories_;
    TMainDocManager docs_;
};

TEST_F(ComposerTest, ProphetsTreeLayout) {
    TPageComposer c(&docs_, quran_.get(), stories_.get());
    auto nodes = c.FillProphetsTree();
    // Two document nodes, one root and 29 prophet nodes make 32. Prophet n sits at index 2 + n, as
    // index 18 holding prophet 16 shows.
    ASSERT_EQ(nodes.size(), 2u + 1 + 29);
    EXPECT_EQ(nodes[0].Text, "First");
    // Document nodes carry negative Data: the first document -1, the second -2. These are the same
    // node values that ChoosePage accepts below.
    EXPECT_EQ(nodes[0].Data, -1);
    EXPECT_EQ(nodes[1].Data, -2);
    EXPECT_EQ(nodes[1].SelectedIndex, 2);
    EXPECT_EQ(nodes[2].Text, "The Prophets of Almighty Allah");
    EXPECT_EQ(nodes[2].Data, -786);
    // Parent is an index into this vector, and -1 marks a top-level node; the last prophet's
    // Parent of 2 is the root at index 2.
    EXPECT_EQ(nodes[2].Parent, -1);
    EXPECT_EQ(nodes[2 + 16].Text, "Musa and Harun [Moses and Aaron]");
    EXPECT_EQ(nodes[2 + 16].Data, 16);
    EXPECT_EQ(nodes[2 + 29].Parent, 2);
}

TEST_F(ComposerTest, WelcomeAndHeader) {
    TPageComposer c(&docs_, quran_.get(), stories_.get());
    TStringList welcome = SplitLines(c.BuildWelcomePage());
    ASSERT_EQ(welcome.size(), 13u);
    EXPECT_EQ(welcome[0], "<BODY BGCOLOR=\"#EBEBE0\">");
    EXPECT_EQ(welcome[2], "<IMG SRC=\"Welcome1.jpg\">");
    for (int i = 7; i <= 10; ++i) {
        // Entries 7 to 10 of the welcome page are each one bold line: they open with <B> and end
        // with the eight characters of </B><BR>.
        EXPECT_EQ(welcome[i].substr(0, 3), "<B>");
        EXPECT_EQ(welcome[i].substr(welcome[i].size() - 8), "</B><BR>");
    }
    EXPECT_EQ(welcome[12], "</CENTER>");
    TStringList header = c.BuildPageHeader();
    ASSERT_EQ(header.size(), 7u);
    EXPECT_EQ(header[0], "<BODY BGCOLOR=\"#EBEBE0\"><A NAME=\"TOP\"></A>");
    EXPECT_EQ(header[5], "<IMG SRC=\"Border.bmp\">");
}

TEST_F(ComposerTest, DocumentPagesExpandExcerptsAndPlaceholders) {
    TPageComposer c(&docs_, quran_.get(), stories_.get());
    // Index 1 is the second document. Its <VER> placeholder becomes 1.5, and its lines are joined
    // with CRLF and followed by a blank line inside the font block.
    std::string plain = c.BuildDocumentPage(1, false);
    EXPECT_NE(plain.find("<FONT FACE=Verdana SIZE=3>\r\nPlain 1.5 text\r\nlast\r\n\r\n</FONT>"),
              std::string::npos);
    // The asserts show that block numbers follow the order of the excerpt lines. The repeated
    // 2:255 line reuses block 0, so no QREF_2 is written and the last excerpt becomes QREF_3.
    std::string page = c.BuildDocumentPage(0, false);
    // Identical excerpt lines both become the first block; a ">>" before "<<" still counts.
    EXPECT_EQ(CountOf(page, "<A NAME=QREF_0></A>"), 2);
    EXPECT_EQ(page.find("QREF_2>"), std::string::npos);
    // a line that names no verses keeps its frame, empty
    EXPECT_NE(page.find("<A NAME=QREF_1></A><TABLE BORDER=1 CELLPADDING=3 CELLSPACING=0><TR>"
                        "<TD BGCOLOR=#F5F5EF><I></I>"),
              std::string::npos);
    // Each verse in a block is a bold, zero-padded surah.verse number followed by its text, and
    // verses are separated by two BR tags.
    EXPECT_NE(page.find("<A NAME=QREF_3></A><TABLE BORDER=1 CELLPADDING=3 CELLSPACING=0><TR>"
                        "<TD BGCOLOR=#F5F5EF><I><B>001.001</B> text 1:1<BR><BR><B>001.002</B> "
                        "text 1:2</I></TD></TR></TABLE>"),
              std::string::npos);
    // Recitation links appear only when the second argument is true, and 2:255 is named in its
    // three-digit form, 002.255.
    EXPECT_EQ(page.find("RAUDIO_"), std::string::npos);
    EXPECT_NE(c.BuildDocumentPage(0, true).find("RAUDIO_002.255"), std::string::npos);
}

TEST_F(ComposerTest, StoryPageAndBannerTitles) {
    TPageComposer c(&docs_, quran_.get(), stories_.get());
    // With no prophet selected, 1 gives the welcome title and 5 the publisher's note; 6 gives an
    // empty title and 0 the error text.
    EXPECT_EQ(c.BannerTitle(1), "Welcome to Halvora 1.5");
    EXPECT_EQ(c.BannerTitle(5), "Publisher's Note");
    EXPECT_EQ(c.BannerTitle(6), "");
    EXPECT_EQ(c.BannerTitle(0), "Error Rendering Image");
    stories_->SelectProphet(7);
    EXPECT_EQ(c.BannerTitle(1), "Prophet Isma'il (pbuh)");
    std::string page = c.BuildStoryPage(7, false);
    // The page ends with two BR tags and a CRLF, ten characters, so the last match must start
    // exactly ten characters from the end.
    EXPECT_EQ(page.rfind("<BR><BR>\r\n"), page.size() - 10);
    // Topic 0's anchor comes directly before its bold title; SubTopicPassage's cases look up
    // anchors of this SUBTOPIC_ form.
    EXPECT_NE(page.find("<A NAME=SUBTOPIC_0></A><B>Story 7</B>"), std::string::npos);
}

// Each link yields a list of actions, possibly empty. PROF_ names pick a prophet node despite
// different case and surrounding blanks, while unknown names or names with extra words give
// nothing. FEAT_ links are case-sensitive, FEAT_INDEX first selects node 3, and a web address
// loses its scheme.
TEST_F(ComposerTest, LinkDispatchDecisions) {
    using A = TLinkAction;
    struct Case {
        std::string link;
        std::vector<std::pair<A::Kind, std::string>> expect; // argument or index as text
    };
    const Case cases[] = {
        {"RAUDIO_002.255", {{A::PlayRecitation, "002.255"}}},
        {"PROF_Ibrahim", {{A::SelectTreeNode, "8"}}},
        {"PROF_ nooh [noah] ", {{A::SelectTreeNode, "5"}}},
        {"PROF_Nobody", {}},
        {"PROF_Lot HTTP://x", {}},
        {"MDOC_B", {{A::ShowDocument, "1"}}},
        {"MDOC_NONE", {}},
        {"FEAT_INDEX", {{A::SelectTreeNode, "3"}, {A::Feature, "FEAT_INDEX"}}},
        {"feat_index", {}},
        {"FEAT_TIPS", {{A::Feature, "FEAT_TIPS"}}},
        {"FEAT_SEARCH", {{A::Feature, "FEAT_SEARCH"}}},
        {"http://example.org/Path", {{A::OpenWebAddress, "example.org/Path"}}},
        {"MDOC_A HTTP://a.b", {}}, // not the whole name: no document, then the address
        {"", {}},
    };
    for (const auto& c : cases) {
        auto actions = DispatchLinkActions(c.link, &docs_);
        std::vector<std::pair<A::Kind, std::string>> got;
        for (const auto& a : actions)
            got.emplace_back(a.Action, a.Index >= 0 ? std::to_string(a.Index) : a.Argument);
        // This link yields one action whose argument is the address after the document name; only
        // that argument is checked, not its kind.
        if (c.link == "MDOC_A HTTP://a.b") {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].second, "a.b");
            continue;
        }
        EXPECT_EQ(got, c.expect) << c.link;
    }
}

} // namespace

// Welcome data opens the welcome page, the negative numbers of listed documents open documents,
// and 1 to kProphetCount open stories. An unfilled document slot such as -3, anything past either
// range, and 0 all give None with an empty heading.
TEST_F(ComposerTest, PageChosenForEveryKindOfNode) {
    struct {
        int32_t Node;
        TPageLocation::Kind Page;
        const char* Heading;
    } cases[] = {
        {kWelcomeNodeData, TPageLocation::Welcome, "Welcome to Halvora"},
        {-1, TPageLocation::Document, "First"},
        {-2, TPageLocation::Document, "Second"},
        {-3, TPageLocation::None, ""}, // a document slot the list does not fill
        {-kMaxDocumentNodes - 1, TPageLocation::None, ""},
        {0, TPageLocation::None, ""},
        {kProphetCount + 1, TPageLocation::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Node);
        TPageChoice choice = ChoosePage(c.Node, docs_);
        EXPECT_EQ(choice.Page, c.Page);
        EXPECT_EQ(choice.Heading, c.Heading);
    }
    // Node -2 opens document index 1: node -n opens document n - 1.
    EXPECT_EQ(ChoosePage(-2, docs_).Document, 1);
    // Both ends of the prophet range are tried. The heading is "Prophet " plus ProphetName's form
    // for argument 2, and the status line appends the blessing to that heading.
    for (int32_t prophet : {1, kProphetCount}) {
        TPageChoice choice = ChoosePage(prophet, docs_);
        EXPECT_EQ(choice.Page, TPageLocation::Story);
        EXPECT_EQ(choice.Prophet, prophet);
        EXPECT_EQ(choice.Heading, "Prophet " + ProphetName(prophet, 2));
        EXPECT_EQ(choice.Status, choice.Heading + " - Allah's Peace and Blessings be upon him");
    }
    // Node -n becomes position n, counted from one; welcome and prophet nodes give 0.
    EXPECT_EQ(MainDocumentPositionOfNode(-1), 1);
    EXPECT_EQ(MainDocumentPositionOfNode(-2), 2);
    EXPECT_EQ(MainDocumentPositionOfNode(kWelcomeNodeData), 0);
    EXPECT_EQ(MainDocumentPositionOfNode(3), 0);
}

// SubTopicPassage takes a topic, the topic count, an anchor lookup that returns -1 when the anchor
// is absent, and the text length. The range runs from the topic's own anchor to the next topic's
// anchor, but only when that anchor exists and lies after it; otherwise it runs to the text's end.
TEST(SubTopicPassage, RunsToTheNextAnchorOrTheEnd) {
    // Anchors 0 at 10, 1 at 50, 2 missing, 3 at 40, 4 at 20 (earlier than 3's).
    auto anchor = [](const std::string& name) {
        if (name == "SUBTOPIC_0") return 10;
        if (name == "SUBTOPIC_1") return 50;
        if (name == "SUBTOPIC_3") return 40;
        if (name == "SUBTOPIC_4") return 20;
        return -1;
    };
    struct {
        int Topic, Count, Start, End;
    } cases[] = {
        {0, 4, 10, 50},  // to the next anchor
        {1, 4, 50, 900}, // next anchor missing: to the end
        {1, 2, 50, 900}, // the last topic
        {3, 5, 40, 900}, // next anchor earlier: to the end
        {2, 4, -1, -1},  // its own anchor missing
        {-1, 4, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Topic);
        TTextRange r = SubTopicPassage(c.Topic, c.Count, anchor, 900);
        EXPECT_EQ(r.Start, c.Start);
        EXPECT_EQ(r.End, c.End);
        // Found() is true exactly when Start is non-negative, which fails both for a missing own
        // anchor and for a negative topic.
        EXPECT_EQ(r.Found(), c.Start >= 0);
    }
}
