// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/desktop_ui.h"
#include "desktop/dialogs_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QUrl>

namespace {

// Builds a request from Latin-1 caption and file-name strings; the file name defaults to empty.
TFileDialogRequest Request(const char* caption, const char* fileName = "") {
    TFileDialogRequest r;
    r.Caption = QString::fromLatin1(caption);
    r.FileName = QString::fromLatin1(fileName);
    return r;
}

// The file-dialog answer records each dialog kind it is asked for. It returns nullopt for the
// caption "Cancel me", and otherwise returns "/tmp/" plus the requested file name. An answered
// dialog returns true and writes the path. A refused one returns false and leaves the path
// untouched.
TEST(DialogSeam, FileDialogsAnsweredWithoutAScreen) {
    std::vector<TFileDialogKind> asked;
    TScopedDialogSeam seam{
        {{}, [&](TFileDialogKind kind, const TFileDialogRequest& r) -> std::optional<std::string> {
             asked.push_back(kind);
             if (r.Caption == QLatin1String("Cancel me")) return std::nullopt;
             return "/tmp/" + r.FileName.toStdString();
         }}};
    std::string path = "unchanged";
    EXPECT_TRUE(ChooseSaveFile(Request("Export", "Mine.sbk"), path));
    EXPECT_EQ(path, "/tmp/Mine.sbk");
    path = "unchanged";
    EXPECT_FALSE(ChooseOpenFile(Request("Cancel me"), path));
    EXPECT_EQ(path, "unchanged");
    EXPECT_TRUE(ChooseFolder(Request("Cache folder"), path));
    EXPECT_EQ(asked, (std::vector<TFileDialogKind>{TFileDialogKind::Save, TFileDialogKind::Open,
                                                   TFileDialogKind::Folder}));
}

// The modal answer runs while the dialog is visible, and ExecModal returns the answer and leaves
// the dialog hidden. An inner seam overrides the outer one only within its own scope.
TEST(DialogSeam, ModalAnswerAndRestore) {
    QDialog dlg;
    {
        TScopedDialogSeam seam{{[](QDialog& d) -> std::optional<int> {
                                    EXPECT_TRUE(d.isVisible()); // shown while answered
                                    return mrYes;
                                },
                                {}}};
        EXPECT_EQ(ExecModal(dlg), mrYes);
        EXPECT_FALSE(dlg.isVisible());
        {
            TScopedDialogSeam inner{{[](QDialog& d) -> std::optional<int> {
                                         // The answer can close the dialog through done() itself;
                                         // ExecModal still returns the result that was set.
                                         d.done(mrNo); // the answer may close the dialog itself
                                         return d.result();
                                     },
                                     {}}};
            EXPECT_EQ(ExecModal(dlg), mrNo);
        }
        EXPECT_EQ(ExecModal(dlg), mrYes); // the outer answer is back
    }
}

// An http address keeps its space, an upper-case scheme is lowered, a bare absolute path becomes a
// local-file URL, and a file: URL passes through unchanged.
TEST(Desktop, ShellOpenTargets) {
    EXPECT_EQ(ShellOpenUrl("http://www.example.org/a b"), QUrl(QStringLiteral("http://www.example.org/a b")));
    EXPECT_EQ(ShellOpenUrl("HTTP://Example.org").scheme(), QStringLiteral("http"));
    EXPECT_EQ(ShellOpenUrl("/home/reader/.cache/Halvora/DiskCache/001001.ram"),
              QUrl::fromLocalFile(QStringLiteral("/home/reader/.cache/Halvora/DiskCache/001001.ram")));
    EXPECT_EQ(ShellOpenUrl("file:///tmp/x.html"), QUrl(QStringLiteral("file:///tmp/x.html")));
    std::vector<QUrl> opened;
    auto previous = SetShellOpenHandler([&](const QUrl& u) {
        opened.push_back(u);
        return false;
    });
    EXPECT_FALSE(ShellOpen("ftp://files.example.org/q.zip"));
    // The previous handler is restored before the ASSERT below, because a failed ASSERT returns
    // early and would otherwise leave the recorder installed for later tests.
    SetShellOpenHandler(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("ftp"));
}

// The busy cursor counts nesting. SetBusyCursor(false) while the outer TBusyCursor is alive keeps
// the override. Destroying the outer one removes it, and an extra false call does not count below
// zero.
TEST(Desktop, BusyCursorNests) {
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        TBusyCursor outer;
        SetBusyCursor(true);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        SetBusyCursor(false);
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    SetBusyCursor(false); // one too many does no harm
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
