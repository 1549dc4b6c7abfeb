// SPDX-License-Identifier: GPL-3.0-or-later
// "Limit the line length": story lines of about 75 characters, centred, on a
// wide window; the whole width when it is off.
#include "app/prefs.h"
#include "controls/vrnhtml.h"
#include "desktop/dialogs_ui.h"
#include "shell/initform_ui.h"
#include "shell/main_window.h"
#include "shell/mainform_ui.h"
#include "support/edition_fixture.h"
#include "support/shipped_edition.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

// The longest line of the page's paragraphs, in characters.
int LongestLine(QTextDocument& doc) {
    // The size is asked for only so the layout runs; after it each laid-out block holds its lines,
    // and the returned size itself is not used.
    doc.documentLayout()->documentSize();
    int longest = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (!b.layout()) continue;
        // Counts characters per visual line, not per paragraph: a paragraph wrapped into lines of
        // 70, 74 and 31 characters gives 74.
        for (int i = 0; i < b.layout()->lineCount(); ++i)
            longest = std::max(longest, b.layout()->lineAt(i).textLength());
    }
    return longest;
}

TEST(LineLength, StoryLinesAreKeptShortAndCentredWhenAsked) {
    TShippedEditionScope edition;
    TScopedDialogSeam seam({[](QDialog&) -> std::optional<int> { return 1; }, nullptr});
    QDir().mkpath(QString(HALVORA_BUILD_DIR) + "/screenshots");
    TShippedMainWindow main({1700, 900});
    TfrmMain& w = main.Window;
    // Both settings run on one window. Each pass starts from the applied settings so only
    // LimitLineLength changes, and the page is selected again afterwards so it is built with the
    // new value.
    for (bool limit : {true, false}) {
        SCOPED_TRACE(limit);
        THVPrefs prefs = w.AppliedSettings();
        prefs.LimitLineLength = limit;
        w.ApplySettings(prefs);
        w.SelectProphet(12);
        QApplication::processEvents();
        QTextDocument& doc = *w.Browser->document();
        const QTextFrameFormat root = doc.rootFrame()->frameFormat();
        const int longest = LongestLine(doc);
        if (limit) {
            // Wrapping falls at word ends, so lines may run up to 15 characters over
            // kReadingLineLength. Centring shows as equal left and right root-frame margins, each
            // over 100 pixels on the 1700-pixel-wide window.
            EXPECT_LE(longest, kReadingLineLength + 15);
            EXPECT_GT(root.leftMargin(), 100);
            EXPECT_DOUBLE_EQ(root.leftMargin(), root.rightMargin());
        } else {
            // With the limit off, the lines must run at least 40 characters past the reading
            // length, and the root frame has no left margin.
            EXPECT_GT(longest, kReadingLineLength + 40);
            EXPECT_EQ(root.leftMargin(), 0);
        }
        // The excerpt boxes start where the text starts.
        int boxes = 0;
        for (QTextFrame* f : doc.rootFrame()->childFrames()) {
            // Only the tables among the root frame's child frames count as excerpt boxes, and each
            // must start within 8 pixels of the text's left margin.
            if (!qobject_cast<QTextTable*>(f)) continue;
            EXPECT_NEAR(doc.documentLayout()->frameBoundingRect(f).left(), root.leftMargin(), 8);
            ++boxes;
        }
        // More than three boxes must be found, or the alignment check above would pass on a page
        // without excerpts.
        EXPECT_GT(boxes, 3);
        EXPECT_TRUE(w.grab().save(QString(HALVORA_BUILD_DIR) + "/screenshots/story-line-" +
                                  (limit ? "limited" : "full") + ".png"));
    }
    SetPageReady(false);
}

} // namespace
