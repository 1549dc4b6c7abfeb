// SPDX-License-Identifier: GPL-3.0-or-later
// The Arabic text of the verses in the main window of the shipped edition:
// how the view lays it out (right to left, upright, in the Arabic face,
// larger than the English), read only when a page needs it, copied with the
// English; and pictures under build/screenshots/ for people to look at.
#include "app/prefs.h"
#include "controls/vrnhtml.h"
#include "controls/vrntreeview.h"
#include "desktop/dialogs_ui.h"
#include "shell/main_window.h"
#include "shell/mainform_ui.h"
#include "shell/readernav_ui.h"
#include "storage/verification.h"
#include "support/shipped_edition.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

bool IsArabic(QChar c) {
    return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF;
}

struct TBlocks {
    std::vector<QTextBlock> Arabic;
    int ArabicCharacters = 0;
};

TBlocks ArabicBlocks(QTextDocument& doc) {
    TBlocks r;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QString t = b.text();
        const auto n = std::count_if(t.begin(), t.end(), IsArabic);
        r.ArabicCharacters += static_cast<int>(n);
        if (n > 0) r.Arabic.push_back(b);
    }
    return r;
}

// The shipped window on prophet 12 (Yusuf), whose first excerpt is 12:1-3.
class ArabicWindowTest : public ::testing::Test {
protected:
    void Show(bool arabic, int scheme = scBlue) {
        THVPrefs p = main_.Window.AppliedSettings();
        p.ShowArabic = arabic;
        p.ColorScheme = static_cast<uint8_t>(scheme);
        p.ColorWordHL = static_cast<uint8_t>(scheme);
        StoredPrefs() = p;
        main_.Window.ApplySettings(p);
        main_.Window.SelectProphet(12);
        QApplication::processEvents();
    }
    void Shot(const QString& name) {
        QDir().mkpath(QString(HALVORA_BUILD_DIR) + "/screenshots");
        main_.Window.GoToExcerpt(12, 0);
        QApplication::processEvents();
        EXPECT_TRUE(main_.Window.grab().save(QString(HALVORA_BUILD_DIR) + "/screenshots/" + name));
    }

    TShippedEditionScope edition_;
    TScopedDialogSeam seam_{{[](QDialog&) -> std::optional<int> { return mrYes; }, nullptr}};
    TShippedMainWindow main_{{1100, 760}};
};

TEST_F(ArabicWindowTest, VersesShowTheirArabicRightToLeftAboveTheEnglishOnlyWhenAsked) {
    TfrmMain& w = main_.Window;
    EXPECT_FALSE(w.ArabicModule->Loaded()); // not read for the welcome page
    Show(false);
    EXPECT_EQ(ArabicBlocks(*w.Browser->document()).ArabicCharacters, 0);
    EXPECT_FALSE(w.ArabicModule->Loaded()); // nor for a page without it

    Show(true);
    EXPECT_TRUE(w.ArabicModule->Loaded());
    QTextDocument& doc = *w.Browser->document();
    const TBlocks blocks = ArabicBlocks(doc);
    int verses = 0;
    for (int k = 0; k < w.Stories->ExcerptCount(12); ++k) {
        const TQuranVerseRange r = w.Stories->GetExcerpt(12, k).Range;
        verses += r.ToVerse - r.FromVerse + 1;
    }
    EXPECT_EQ(static_cast<int>(blocks.Arabic.size()), verses);

    // 12:1 is the first verse of the page: its Arabic, then its English line.
    const QTextBlock first = blocks.Arabic.front();
    EXPECT_TRUE(first.text().startsWith(QString::fromUtf8("الٓرۚ تِلۡكَ"))) << first.text().toStdString();
    EXPECT_TRUE(first.text().endsWith(QString::fromUtf8("\u06DD\u0661"))) << first.text().toStdString();
    EXPECT_TRUE(first.next().text().contains("012.001"));
    EXPECT_EQ(first.blockFormat().layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(first.blockFormat().alignment() & Qt::AlignRight);
    // The English keeps to its own left to right, the reference first.
    EXPECT_NE(first.next().blockFormat().layoutDirection(), Qt::RightToLeft);
    EXPECT_FALSE(first.next().blockFormat().alignment() & Qt::AlignRight);
    const QTextCharFormat arabic = first.begin().fragment().charFormat();
    const QTextCharFormat english = first.next().begin().fragment().charFormat();
    EXPECT_FALSE(arabic.fontItalic());
    EXPECT_TRUE(english.fontItalic());
    EXPECT_EQ(QFontInfo(arabic.font()).family(), "Amiri Quran");
    EXPECT_GT(QFontInfo(arabic.font()).pointSizeF(), QFontInfo(english.font()).pointSizeF() * 1.3);

    // Off again: the same page without it.
    Show(false);
    EXPECT_EQ(ArabicBlocks(*w.Browser->document()).ArabicCharacters, 0);
}

// With the option stored on, start-up reads nothing of the module: the
// first page that shows the Arabic does. It is on the verification list.
TEST(ArabicStartUp, TheModuleIsReadByTheFirstPageThatNeedsItNotBeforeTheWelcomePage) {
    TShippedEditionScope edition;
    TScopedDialogSeam seam{{[](QDialog&) -> std::optional<int> { return mrOk; }, nullptr}};
    StoredPrefs().ShowArabic = true;
    SaveSettings(); // the window reads the settings file
    TShippedMainWindow main;
    TfrmMain& w = main.Window;
    QApplication::processEvents();
    EXPECT_EQ(w.lblChapter->text(), "Welcome to Halvora");
    EXPECT_TRUE(w.AppliedSettings().ShowArabic);
    EXPECT_FALSE(w.ArabicModule->Loaded());
    w.SelectTreeIndex(1); // Software Features, a document without excerpts
    EXPECT_FALSE(w.ArabicModule->Loaded());
    w.SelectProphet(1);
    EXPECT_TRUE(w.ArabicModule->Loaded());
    EXPECT_GT(ArabicBlocks(*w.Browser->document()).ArabicCharacters, 0);
    int listed = 0;
    for (size_t i = 0; i < VerificationManager().Count(); ++i)
        listed += VerificationManager().Module(i).GetName() == "Qur'an Arabic Text Module";
    EXPECT_EQ(listed, 1);
}

TEST_F(ArabicWindowTest, CopyTextOfAnExcerptTakesTheArabicWhenItIsShown) {
    TfrmMain& w = main_.Window;
    for (bool arabic : {false, true}) {
        SCOPED_TRACE(arabic);
        Show(arabic);
        w.CheckOutlineOption(2);
        auto found = w.trvOutlineComposite->findItems("012.001-003", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        w.trvOutlineComposite->setCurrentItem(found.front());
        w.CopyText();
        const QString copied = QApplication::clipboard()->text();
        EXPECT_TRUE(copied.startsWith(arabic ? QString::fromUtf8("الٓرۚ تِلۡكَ") : QString("012.001 ")))
            << copied.toStdString();
        EXPECT_TRUE(copied.contains("\n012.002 "));
        EXPECT_EQ(copied.contains(QString::fromUtf8("\u06DD\u0662\n012.002 ")), arabic);
        EXPECT_EQ(std::count_if(copied.begin(), copied.end(), IsArabic) > 50, arabic);
        // A sub-topic's passage is copied from the page, the Arabic with it when shown.
        found =
            w.trvOutlineComposite->findItems("The Best of Stories", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        w.trvOutlineComposite->setCurrentItem(found.front());
        w.CopyText();
        const QString passage = QApplication::clipboard()->text();
        EXPECT_TRUE(passage.contains("012.002 Indeed, We have sent it down")) << passage.toStdString();
        EXPECT_EQ(std::count_if(passage.begin(), passage.end(), IsArabic) > 50, arabic);
    }
}

TEST_F(ArabicWindowTest, Screenshots) {
    Show(true);
    Shot("arabic-story.png");
    main_.Window.Navigation->SetZoom(kMaxZoom);
    Shot("arabic-story-largest.png");
    main_.Window.Navigation->SetZoom(0);
    Show(true, scSilver);
    Shot("arabic-story-light.png");
}

} // namespace
