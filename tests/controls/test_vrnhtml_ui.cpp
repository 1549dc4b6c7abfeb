// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/vrnhtml.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <string>
#include <vector>

namespace {

std::string LongPage() {
    std::string html = "<html><body><A NAME=\"TOP\"></A><center><img src=\"Border.bmp\"></center>";
    for (int i = 0; i < 60; ++i) {
        if (i == 40) html += "<A NAME=\"SUBTOPIC_2\"></A>";
        html += "<p>Line " + std::to_string(i) + " of the story</p>";
    }
    html += "<p>The last line has <a href=\"HTTP://Example.com/News\">a web link</a> and "
            "<a href=\"PROF_5\">a prophet</a>.</p></body></html>";
    return html;
}

class HtmlTest : public ::testing::Test {
protected:
    // The view is shown so that layout and scroll bars exist. Every picture request is recorded in
    // names and answered with a 492-by-39 image.
    void SetUp() override {
        view.resize(400, 200);
        view.SetImageRequest([this](const std::string& name) {
            names.push_back(name);
            QImage img(492, 39, QImage::Format_RGB32);
            img.fill(Qt::darkGreen);
            return img;
        });
        view.show();
    }
    // Clicks the middle of the first occurrence of the text.
    void ClickOn(const QString& text) {
        QTextCursor c = view.document()->find(text);
        ASSERT_FALSE(c.isNull());
        QTextCursor mid(view.document());
        // Putting the cursor two characters into the match keeps the click inside the link text,
        // away from its edges. ensureCursorVisible scrolls so that the point lies within the
        // viewport.
        mid.setPosition(c.selectionStart() + 2);
        view.setTextCursor(mid);
        view.ensureCursorVisible();
        const QPointF p = view.cursorRect(mid).center();
        QMouseEvent press(QEvent::MouseButtonPress, p, view.viewport()->mapToGlobal(p), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, p, view.viewport()->mapToGlobal(p), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // The events go to the viewport, which is the widget the scroll area draws its text on.
        QApplication::sendEvent(view.viewport(), &press);
        QApplication::sendEvent(view.viewport(), &release);
    }
    TVrnHTML view;
    std::vector<std::string> names;
};

// Reading the resource again must not add a request. After ClearPage the same lookup asks once
// more, which shows the held picture was dropped. Clearing an already empty page twice must not
// disturb a later load.
TEST_F(HtmlTest, PicturesComeFromTheRequestAndClearPageDropsThem) {
    view.LoadFromString(LongPage());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Border.bmp");
    // Once fetched, a page's picture is held by the view...
    const QUrl border(QStringLiteral("Border.bmp"));
    const size_t fetched = names.size();
    EXPECT_FALSE(view.document()->resource(QTextDocument::ImageResource, border).isNull());
    EXPECT_EQ(names.size(), fetched);
    // ...until the page is cleared: then it is asked for again.
    view.ClearPage();
    EXPECT_TRUE(view.document()->isEmpty());
    EXPECT_FALSE(view.document()->resource(QTextDocument::ImageResource, border).isNull());
    EXPECT_EQ(names.size(), fetched + 1);
    view.ClearPage();
    view.ClearPage();
    view.LoadFromString(LongPage());
    EXPECT_GT(names.size(), fetched + 1);
}

// The reported text is the href exactly as written, with its capitals kept.
TEST_F(HtmlTest, LinksReportTheirRawText) {
    std::vector<std::string> links;
    QObject::connect(&view, &TVrnHTML::HotSpotClick, [&](const std::string& l) { links.push_back(l); });
    view.LoadFromString(LongPage());
    ClickOn(QStringLiteral("a web link"));
    ClickOn(QStringLiteral("a prophet"));
    EXPECT_EQ(links, (std::vector<std::string>{"HTTP://Example.com/News", "PROF_5"}));
}

// TOP lies above the picture, and PositionTo must still reach scroll value 0. An unknown anchor
// returns false and leaves the half-way scroll position untouched.
TEST_F(HtmlTest, PositionToTopReachesTheVeryTopAndOtherAnchorsScroll) {
    view.LoadFromString(LongPage());
    QScrollBar* bar = view.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_TRUE(view.PositionTo("SUBTOPIC_2"));
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(view.PositionTo("TOP"));
    EXPECT_EQ(bar->value(), 0);
    bar->setValue(bar->maximum() / 2);
    EXPECT_FALSE(view.PositionTo("QREF_99"));
    EXPECT_EQ(bar->value(), bar->maximum() / 2);
}

// Starting at the bottom shows the search begins at the top of the document. The case-sensitive
// call fails because the page has "Line", not "line".
TEST_F(HtmlTest, FindFromStartScrollsToTheMatchAndLeavesNoSelection) {
    view.LoadFromString(LongPage());
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    EXPECT_TRUE(view.FindFromStart("line 45", false));
    EXPECT_TRUE(view.textCursor().selectedText().isEmpty());
    const int at45 = view.verticalScrollBar()->value();
    EXPECT_LT(at45, view.verticalScrollBar()->maximum());
    EXPECT_GT(at45, 0);
    EXPECT_FALSE(view.FindFromStart("line 45", true)); // case matters when asked
    EXPECT_FALSE(view.FindFromStart("Nooh", false));
}

// A FocusIn with the mouse reason must leave the viewport pixel-identical, so no caret is painted.
TEST_F(HtmlTest, AFocusedPageShowsNoCaret) {
    // A link click gives the view the focus; the page stays a page to read.
    view.LoadFromString("<p>Read this, then <a href=\"PROF_1\">follow a link</a>.</p>");
    const QImage unfocused = view.viewport()->grab().toImage();
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(&view, &in);
    EXPECT_EQ(view.viewport()->grab().toImage(), unfocused);
}

TEST_F(HtmlTest, PlainTextLeavesNoLayoutCharacters) {
    view.LoadFromString("<p>First&nbsp;line<br>second line</p><p>A paragraph.</p>"
                        "<table border=1><tr><td><i>001.001 verse<br><br><img src=\"Audio.jpg\">"
                        "001.002 verse</i></td></tr></table><p>After.</p>");
    QTextCursor end(view.document());
    end.movePosition(QTextCursor::End);
    EXPECT_EQ(view.PlainText(0, end.position()).toStdString(),
              "First line\nsecond line\nA paragraph.\n\n001.001 verse\n\n001.002 verse\n\nAfter.");
    EXPECT_EQ(view.AnchorPosition("SUBTOPIC_2"), -1);
    view.LoadFromString(LongPage());
    const int at = view.AnchorPosition("SUBTOPIC_2");
    ASSERT_GE(at, 0);
    EXPECT_EQ(view.PlainText(at, at + 13).toStdString(), "Line 40 of th");
}

TEST_F(HtmlTest, DoubleClickSelectsAWordAndLinkColoursApply) {
    view.LoadFromString("<p>Salat is prayer</p><p><a href=\"PROF_1\">Adam</a></p>");
    int dbl = 0;
    QObject::connect(&view, &TVrnHTML::DoubleClicked, [&] { ++dbl; });
    QTextCursor c = view.document()->find(QStringLiteral("Salat"));
    QTextCursor mid(view.document());
    mid.setPosition(c.selectionStart() + 2);
    const QPointF p = view.cursorRect(mid).center();
    const QPointF g = view.viewport()->mapToGlobal(p);
    // Same press, release, double-click, release order as a real double-click. DoubleClicked must
    // fire once, and the selection must be exactly the word under the pointer.
    QMouseEvent press(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent twice(QEvent::MouseButtonDblClick, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &press);
    QApplication::sendEvent(view.viewport(), &release);
    QApplication::sendEvent(view.viewport(), &twice);
    QApplication::sendEvent(view.viewport(), &release);
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(view.SelectedText(), "Salat");

    // The colour must apply to links already on the page and, as checked after ClearPage, to links
    // on pages loaded later.
    view.SetLinkColors(QColor(0x7E, 0x30, 0x81), QColor(0x7E, 0x30, 0x81));
    QTextCursor link = view.document()->find(QStringLiteral("Adam"));
    ASSERT_FALSE(link.isNull());
    EXPECT_EQ(link.charFormat().foreground().color(), QColor(0x7E, 0x30, 0x81));
    // A page loaded afterwards, and after a clear, keeps the colour.
    view.ClearPage();
    view.LoadFromString("<p><a href=\"PROF_2\">Idris</a></p>");
    link = view.document()->find(QStringLiteral("Idris"));
    ASSERT_FALSE(link.isNull());
    EXPECT_EQ(link.charFormat().foreground().color(), QColor(0x7E, 0x30, 0x81));
}

} // namespace

// A story heading is followed by its rule and a line break, and an excerpt by
// a line break and its table. The break after the rule is one line high, as a
// web browser draws it; the one before a table, and the anchors, stay.
TEST_F(HtmlTest, ALoneLineBreakBetweenBlocksIsOneLineHigh) {
    view.LoadFromString("<B>Heading</B><HR SIZE=1 NOSHADE COLOR=SILVER><BR><P>Story text.</P><BR>"
                        "<A NAME=QREF_0></A><TABLE BORDER=1><TR><TD>A verse</TD></TR></TABLE><BR>"
                        "<A NAME=LAST></A><P>More text.</P>");
    // Block heights are judged against one line of the default font. An empty block between half
    // and one and a half lines tall counts as a single blank line.
    const qreal line = QFontMetricsF(view.document()->defaultFont()).lineSpacing();
    int breaks = 0, beforeTable = 0, oneLine = 0;
    for (QTextBlock b = view.document()->begin(); b.isValid(); b = b.next()) {
        const qreal height = view.document()->documentLayout()->blockBoundingRect(b).height();
        if (b.text().isEmpty() && height > 0.5 * line && height < 1.5 * line) ++oneLine;
        // Only blocks whose whole text is one line separator count as surviving breaks. Exactly
        // one must remain, and it must be the one followed by the table.
        if (b.text() != QString(QChar::LineSeparator)) continue;
        ++breaks;
        if (b.next().isValid() && QTextCursor(b.next()).currentTable()) ++beforeTable;
    }
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(beforeTable, 1);
    EXPECT_GE(oneLine, 1) << "the rule's break is one empty line";
    EXPECT_GE(view.AnchorPosition("QREF_0"), 0);
    EXPECT_GE(view.AnchorPosition("LAST"), 0);
    EXPECT_EQ(view.PlainText(0, view.document()->characterCount()).toStdString(),
              "Heading\n\nStory text.\n\nA verse\n\nMore text.");
}

// The word under the pointer keeps its apostrophes and hyphens, and nothing
// around it.
TEST(WordAt, TakesApostrophesAndHyphensBetweenLetters) {
    // Position indexes into Text, and WordAt returns a start and length. A zero length gives the
    // empty expected word. Position 10 in "the Ka'bah" equals the text's length, yet the word
    // ending there is still found.
    struct {
        const char16_t* Text;
        int Position;
        const char16_t* Word;
    } cases[] = {
        {u"Isma'il was", 1, u"Isma'il"},
        {u"Isma'il was", 6, u"Isma'il"},
        {u"the Qur\u2019an says", 8, u"Qur\u2019an"},
        {u"Isra'iliyyat.", 0, u"Isra'iliyyat"},
        {u"al-Khidr, then", 4, u"al-Khidr"},
        {u"'Isa' said", 2, u"Isa"},     // quotes around a word are not part of it
        {u"Nooh - the", 5, u""},        // a dash between words is no word
        {u"the Ka'bah", 10, u"Ka'bah"}, // just past its end
        {u"Adam's sons", 2, u"Adam's"},
        {u"", 0, u""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        SCOPED_TRACE(text.toStdString());
        const TTextSpan w = WordAt(text, c.Position);
        EXPECT_EQ(text.mid(w.Start, w.Length), QString::fromUtf16(c.Word));
    }
}

// A glossary entry's rule follows its headword with its tag left open; it is
// drawn under the headword, not below the text that follows.
TEST_F(HtmlTest, AnOpenRuleIsDrawnWhereItStands) {
    // The HR tag is never closed: it runs on into the next line's closing FONT tag, which is the
    // case the test covers.
    view.LoadFromString("<FONT FACE=\"Verdana\" SIZE=\"2\">\r\n<B>Isma'il</B>\r\n"
                        "<HR NOSHADE COLOR=Silver SIZE=1\r\n</FONT>\r\n"
                        "<B>Alternate Spellings</B><BR>\r\n<I>Ismail</I><BR><BR>\r\n"
                        "<B>Meaning</B><BR><BR>\r\nThe elder son.\r\n");
    QAbstractTextDocumentLayout* layout = view.document()->documentLayout();
    int rules = 0;
    qreal ruleBottom = -1, textTop = -1;
    for (QTextBlock b = view.document()->begin(); b.isValid(); b = b.next()) {
        // Qt's rich text marks a block holding a horizontal rule with this property. The rule must
        // sit in an empty block, and the following text must start no higher than its bottom.
        if (b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            ++rules;
            EXPECT_EQ(b.text(), QString()) << "the rule shares its block with text";
            ruleBottom = layout->blockBoundingRect(b).bottom();
        }
        if (b.text().startsWith(QLatin1String("Alternate"))) textTop = layout->blockBoundingRect(b).top();
    }
    EXPECT_EQ(rules, 1);
    EXPECT_GE(textTop, ruleBottom);
}
