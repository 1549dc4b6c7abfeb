// SPDX-License-Identifier: GPL-3.0-or-later
// A story exported as PDF: its banner title first, every heading in order,
// page numbers and the title in the footers, no layout characters; read back
// with pdftotext, the first page drawn with pdftoppm for people to look at.
#include "controls/pageprint.h"
#include "controls/vrnhtml.h"
#include "controls/vrntreeview.h"
#include "desktop/dialogs_ui.h"
#include "shell/initform_ui.h"
#include "shell/main_window.h"
#include "shell/mainform_ui.h"
#include "support/edition_fixture.h"
#include "support/shipped_edition.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

QString PdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(PrintPage, AStoryAsPdfHoldsItsHeadingsInOrderWithFooters) {
    ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty())
        << "pdftotext is not installed (scripts/setup.sh installs poppler-utils)";
    TShippedEditionScope edition;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("Yusuf.pdf");
    // The menu item asks for the file through the dialog seam.
    std::vector<QString> asked;
    TScopedDialogSeam seam({[](QDialog&) -> std::optional<int> { return 1; },
                            [&](TFileDialogKind, const TFileDialogRequest& r) -> std::optional<std::string> {
                                asked.push_back(r.FileName);
                                return pdf.toStdString();
                            }});
    TShippedMainWindow main;
    TfrmMain& w = main.Window;
    w.SelectProphet(12);
    EXPECT_EQ(w.mnuiPrint->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(w.mnuiExportPdf->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    w.mnuiExportPdf->trigger();
    ASSERT_EQ(asked, std::vector<QString>{"Prophet Yusuf [Joseph].pdf"});
    ASSERT_GT(QFile(pdf).size(), 1000);

    const QString text = PdfText(pdf);
    ASSERT_FALSE(text.isEmpty());
    int at = text.indexOf("Prophet Yusuf [Joseph]");
    EXPECT_GE(at, 0) << "the banner's title";
    EXPECT_LT(at, 200);
    // The sub-topics, as the outline lists them, in the same order.
    QTreeWidgetItem* root = w.CurrentOutlineTree()->topLevelItem(0);
    ASSERT_GE(root->childCount(), 4);
    for (int i = 0; i < root->childCount(); ++i) {
        const QString heading = root->child(i)->text(0);
        const int next = text.indexOf(heading, at);
        EXPECT_GT(next, at) << heading.toStdString();
        if (next > at) at = next;
    }
    EXPECT_TRUE(text.contains("Page 1 of ")) << "the footer";
    EXPECT_GE(text.count("Prophet Yusuf [Joseph]"), 3) << "the title in the footers";
    for (QChar c : text)
        EXPECT_TRUE(c == '\n' || c == '\f' || c >= ' ') << "U+" << std::hex << int(c.unicode());
    for (int c : {0x2028, 0x2029, 0xFDD0, 0xFDD1, 0xFFFC})
        EXPECT_FALSE(text.contains(QChar(c))) << "U+" << std::hex << c;

    // The first page as a picture.
    QDir().mkpath(QString(HALVORA_BUILD_DIR) + "/screenshots");
    QProcess::execute("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf,
                                   QString(HALVORA_BUILD_DIR) + "/screenshots/story-pdf-page1"});
    EXPECT_TRUE(QFile::exists(QString(HALVORA_BUILD_DIR) + "/screenshots/story-pdf-page1.png"));
    // Links that only the program can follow are plain text in the PDF.
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("PROF_"));
    EXPECT_FALSE(bytes.contains("/URI ()"));
    QFile::remove(QString(HALVORA_BUILD_DIR) + "/screenshots/story.pdf");
    QFile::copy(pdf, QString(HALVORA_BUILD_DIR) + "/screenshots/story.pdf");
    SetPageReady(false);
}

TEST(PrintPage, AFileThatCannotBeWrittenIsAnError) {
    QTextDocument page;
    page.setHtml("<p>Text</p>");
    EXPECT_FALSE(ExportPageAsPdf("/nonexistent-folder/x.pdf", page, {"Title", ""}));
}

} // namespace
