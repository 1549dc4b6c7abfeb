// SPDX-License-Identifier: GPL-3.0-or-later
// Every page of the shipped edition is drawn whole: wherever the reader
// scrolls or jumps to, each block of the page has been laid out, and the view
// shows exactly what a fresh layout of the same page shows.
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
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

QStringList AnchorsOf(const QTextDocument& doc) {
    QStringList names;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        names += b.charFormat().anchorNames();
        for (auto it = b.begin(); !it.atEnd(); ++it)
            names += it.fragment().charFormat().anchorNames();
    }
    names.removeDuplicates();
    names.removeAll(QString());
    return names;
}

// The first block with text that has no lines, or an empty string.
QString UnlaidBlock(QTextDocument& doc) {
    doc.documentLayout()->documentSize();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QString text = b.text().trimmed();
        if (text.isEmpty() || text == QChar(QChar::LineSeparator)) continue;
        if (!b.layout() || b.layout()->lineCount() == 0) return text.left(60);
    }
    return {};
}

QImage Drawn(TVrnHTML& view) {
    QApplication::processEvents();
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The view at scroll value `value`, then the same after a layout of the whole
// page from scratch; equal when nothing was left out.
void ExpectDrawnWhole(TVrnHTML& view, const std::string& where) {
    QScrollBar* bar = view.verticalScrollBar();
    const int value = bar->value();
    const QImage shown = Drawn(view);
    const QString unlaid = UnlaidBlock(*view.document());
    EXPECT_TRUE(unlaid.isEmpty()) << where << ": not laid out: " << unlaid.toStdString();
    view.document()->markContentsDirty(0, view.document()->characterCount());
    view.document()->documentLayout()->documentSize();
    bar->setValue(value);
    EXPECT_EQ(bar->value(), value) << where;
    EXPECT_TRUE(shown == Drawn(view)) << where << " at " << value;
}

class PageDrawingTest : public ::testing::Test {
protected:
    TShippedEditionScope edition_;
    TScopedDialogSeam seam_{{[](QDialog&) -> std::optional<int> { return 1; }, nullptr}};
};

TEST_F(PageDrawingTest, EveryShippedPageIsDrawnWhereverItIsOpened) {
    TShippedMainWindow main({1000, 720}, true);
    TfrmMain& w = main.Window;
    const int documents = w.MainDocs->Count();
    ASSERT_GT(documents, 0);
    int checked = 0;
    for (int index = 0; index <= documents + 29; ++index) {
        w.SelectTreeIndex(index);
        TVrnHTML& view = *w.Browser;
        const std::string page = w.lblChapter->text().toStdString();
        QScrollBar* bar = view.verticalScrollBar();
        for (int part : {0, 1, 2, 3, 4}) {
            bar->setValue(bar->maximum() * part / 4);
            ExpectDrawnWhole(view, page + " scrolled " + std::to_string(part) + "/4");
        }
        for (const QString& anchor : AnchorsOf(*view.document())) {
            view.PositionTo(anchor.toStdString());
            ExpectDrawnWhole(view, page + " at " + anchor.toStdString());
            ++checked;
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(checked, 300);

    // Opened at a search hit, as from the search window.
    w.SelectProphet(16);
    ASSERT_TRUE(w.Browser->HighlightMatch(QStringLiteral("Khidr"), 0));
    ExpectDrawnWhole(*w.Browser, "Musa at Khidr");
    QDir().mkpath(QString(HALVORA_BUILD_DIR) + "/screenshots");
    EXPECT_TRUE(w.grab().save(QString(HALVORA_BUILD_DIR) + "/screenshots/musa-khidr.png"));
}

} // namespace
