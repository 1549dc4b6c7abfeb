// SPDX-License-Identifier: GPL-3.0-or-later
// The main window over the sample edition the build shipped, rendered to
// PNG files under build/screenshots/ for people to look at.
#include "controls/vrnhtml.h"
#include "controls/vrntreeview.h"
#include "desktop/dialogs_ui.h"
#include "desktop/qtstrings_ui.h"
#include "shell/aboutdlg_ui.h"
#include "shell/initform_ui.h"
#include "shell/mainform_ui.h"
#include "shell/msgdlg_ui.h"
#include "shell/readernav_ui.h"
#include "support/edition_fixture.h"
#include "support/scoped.h"
#include "support/shipped_edition.h"
#include "tools/glossarywin_ui.h"
#include "tools/tipsdlg_ui.h"
#include "util/fileutils.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <set>

namespace {

// Each test runs with the program folder set to HALVORA_PROGRAM_DIR through folder_, with default
// settings, and with verification handlers that only count reports. TearDown puts the previous
// handlers back and clears the page-ready state.
class EditionWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFailureShown();
        // SetVerificationHandlers returns the handlers it replaces, and they are kept in handlers_
        // so TearDown can restore them. The first new handler counts each report into reports_;
        // the second does nothing.
        handlers_ =
            SetVerificationHandlers({[this](const std::string&, const std::string&) { ++reports_; }, [] {}});
        StoredPrefs() = DefaultPrefs();
        QDir().mkpath(QString(HALVORA_BUILD_DIR) + "/screenshots");
    }
    void TearDown() override {
        SetVerificationHandlers(handlers_);
        SetPageReady(false);
    }
    void Shot(QWidget& w, const char* name) {
        // Pending events are processed first so the grab shows the latest layout and paint. A
        // failed save fails the test and names the file.
        QApplication::processEvents();
        QString file = QString(HALVORA_BUILD_DIR) + "/screenshots/" + name;
        EXPECT_TRUE(w.grab().save(file)) << file.toStdString();
    }
    TScopedProgramFolder folder_{HALVORA_PROGRAM_DIR};
    TVerificationHandlers handlers_;
    int reports_ = 0;
};

TEST_F(EditionWindowTest, ReadsTheShippedEdition) {
    TMainWindowOptions o;
    o.SelfCheck = std::make_unique<TPassingCheck>();
    // Any message would be a fault here: record it rather than wait for a reader.
    std::vector<QString> dialogs;
    // Every dialog's title is recorded and answered with 1 instead of waiting; the test ends by
    // requiring that list to be empty.
    TScopedDialogSeam seam({[&](QDialog& d) -> std::optional<int> {
                                dialogs.push_back(d.windowTitle());
                                return 1;
                            },
                            nullptr});
    TfrmInit init;
    TfrmMain w(&init, std::move(o));
    Shot(init, "startup.png");
    w.resize(1000, 720);
    w.show();
    EXPECT_EQ(reports_, 0);
    // The shipped edition has five main documents.
    EXPECT_EQ(w.MainDocs->Count(), 5);
    Shot(w, "welcome.png");

    // Tree index 1 is the second main document.
    w.SelectTreeIndex(1);
    EXPECT_EQ(w.lblChapter->text(), "Software Features");
    EXPECT_NE(w.Browser->DocumentText().find("Features"), std::string::npos);
    Shot(w, "document.png");

    // The Translator's Note with its table of the translation's corrections.
    w.SelectTreeIndex(3);
    EXPECT_EQ(w.lblChapter->text(), "Translator's Note");
    EXPECT_NE(w.Browser->DocumentText().find("except these listed corrections"), std::string::npos);
    Shot(w, "translators-note.png");
    // Scrolls to two thirds of the range so the second screenshot shows the corrections table
    // lower on the page.
    w.Browser->verticalScrollBar()->setValue(w.Browser->verticalScrollBar()->maximum() * 2 / 3);
    Shot(w, "translators-note-corrections.png");

    TfrmAboutDlg about;
    // The about dialog draws its quotation from the Qur'an module; without it the quote would be
    // empty.
    about.SetQuranModule(w.QuranModule.get());
    about.show();
    EXPECT_FALSE(about.lblQuote->text().isEmpty());
    Shot(about, "about.png");

    w.SelectProphet(12);
    EXPECT_EQ(w.lblChapter->text(), "Prophet Yusuf [Joseph]");
    TVrnTreeView* outline = w.CurrentOutlineTree();
    ASSERT_NE(outline, nullptr);
    QTreeWidgetItem* root = outline->topLevelItem(0);
    // The story needs at least four sub-topics, and choosing the third must scroll the browser
    // away from the top.
    ASSERT_GE(root->childCount(), 4);
    outline->setCurrentItem(root->child(2));
    EXPECT_GT(w.Browser->verticalScrollBar()->value(), 0);
    Shot(w, "story.png");

    // The Tools and View menus open over the window.
    const std::pair<const char*, const char*> menus[] = {{"&Tools", "menu.png"}, {"&View", "menu-view.png"}};
    // Each menu is found by its caption, ampersand included. If two actions share a caption, the
    // last one wins.
    for (auto [caption, file] : menus) {
        QMenu* menu = nullptr;
        for (QAction* a : w.menuBar()->actions())
            if (a->text() == caption) menu = a->menu();
        ASSERT_NE(menu, nullptr) << caption;
        // The menu pops up 40 by 20 pixels into the window, in global coordinates, and is hidden
        // again after its screenshot.
        menu->popup(w.mapToGlobal(QPoint(40, 20)));
        Shot(*menu, file);
        menu->hide();
    }

    // The selected prophet under the mouse.
    w.trvProphets->SetHotItem(w.trvProphets->currentItem());
    // The hot item was set to the current item so the screenshot shows both highlights at once; it
    // is cleared right after.
    Shot(*w.trvProphets, "tree-hot-selected.png");
    w.trvProphets->SetHotItem(nullptr);
    EXPECT_EQ(reports_, 0);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(EditionWindowTest, EverySubTopicCopiesItsOwnPassageAsPlainText) {
    TMainWindowOptions o;
    o.SelfCheck = std::make_unique<TPassingCheck>();
    // Answering mrYes makes CopyText copy the whole passage rather than only its heading.
    TScopedDialogSeam seam({[](QDialog&) -> std::optional<int> { return mrYes; }, nullptr});
    TfrmInit init;
    TfrmMain w(&init, std::move(o));
    w.show();
    int copied = 0;
    for (int p = 1; p <= 29; ++p) {
        w.SelectProphet(p);
        TVrnTreeView* outline = w.CurrentOutlineTree();
        ASSERT_NE(outline, nullptr);
        QTreeWidgetItem* root = outline->topLevelItem(0);
        // All titles are gathered before copying, so each passage can be checked against every
        // other heading.
        std::vector<QString> titles;
        for (int i = 0; i < root->childCount(); ++i)
            titles.push_back(root->child(i)->text(0));
        for (int i = 0; i < root->childCount(); ++i) {
            outline->setCurrentItem(root->child(i));
            w.CopyText();
            const QString text = QApplication::clipboard()->text();
            const std::string where = std::to_string(p) + " " + titles[size_t(i)].toStdString();
            // Its own heading first, no other heading ("The Flood" follows
            // "The People Before the Flood"), nothing but plain text.
            EXPECT_TRUE(text.startsWith(titles[size_t(i)] + "\n\n")) << where;
            for (size_t k = 0; k < titles.size(); ++k) {
                // The item's own title and any repeat of it are skipped. Another heading only
                // counts when it stands alone, after a newline and before an empty line, so a
                // title that appears inside a sentence does not fail the test.
                if (int(k) == i || titles[k] == titles[size_t(i)]) continue;
                EXPECT_FALSE(text.contains("\n" + titles[k] + "\n\n"))
                    << where << " holds " << titles[k].toStdString();
            }
            // Every character must be a newline or printable, so no tabs, carriage returns or
            // other control characters may appear.
            for (QChar c : text)
                EXPECT_TRUE(c == QLatin1Char('\n') || c >= QLatin1Char(' '))
                    << where << " U+" << std::hex << int(c.unicode());
            // Qt's text document uses U+2029 between paragraphs, U+FDD0 and U+FDD1 to open and
            // close frames, and U+FFFC for objects. None of these, nor U+2028 or a no-break space,
            // may reach the clipboard.
            for (int c : {0x2028, 0x2029, 0xFDD0, 0xFDD1, 0xFFFC, 0x00A0})
                EXPECT_FALSE(text.contains(QChar(c))) << where << " U+" << std::hex << c;
            ++copied;
        }
    }
    // The 29 prophets with their sub-topics must give more than 100 copied passages.
    EXPECT_GT(copied, 100);
}

// The main window over the shipped edition: a double-clicked story word opens its entry.
TEST(GlossaryFromStory, DoubleClickOnAStoryWordOpensItsEntry) {
    TScopedProgramFolder folder(HALVORA_PROGRAM_DIR);
    StoredPrefs() = DefaultPrefs();
    TScopedDialogSeam seam({[](QDialog&) -> std::optional<int> { return 1; }, nullptr});
    {
        TMainWindowOptions o;
        o.SelfCheck = std::make_unique<TPassingCheck>();
        TfrmInit init;
        TfrmMain w(&init, std::move(o));
        // The glossary window shares the main window's glossary and scheme, and it stays hidden
        // until a word is double-clicked.
        TfrmGloss gloss(w.Glossary.get(), w.Scheme, &w);
        w.show();
        w.SelectProphet(1);
        ASSERT_FALSE(gloss.isVisible());
        QTextDocument* doc = w.Browser->document();
        QTextCursor at = doc->find("Iblis");
        ASSERT_FALSE(at.isNull());
        QTextCursor mid(doc);
        // The cursor goes two characters into the word so the double-click lands inside it. It is
        // scrolled into view before its rectangle is used as the click point.
        mid.setPosition(at.selectionStart() + 2);
        w.Browser->setTextCursor(mid);
        w.Browser->ensureCursorVisible();
        QPoint p = w.Browser->cursorRect(mid).center();
        QTest::mouseDClick(w.Browser->viewport(), Qt::LeftButton, {}, p);
        EXPECT_NE(w.Browser->SelectedText().find("Iblis"), std::string::npos);
        ASSERT_TRUE(gloss.isVisible());
        EXPECT_EQ(gloss.txtTerm->text(), "Iblis");
        // The glossary history holds two terms, Adam first and Iblis last.
        EXPECT_EQ(gloss.History().Strings(), (TStringList{"Adam", "Iblis"}));
        // The entry's title takes the applied highlight colour (Silver).
        EXPECT_TRUE(gloss.Browser->toHtml().contains("#808080", Qt::CaseInsensitive));
        SetPageReady(false);
    }
}

// Every headword that stands as a word in a shipped page opens its own entry
// on a double click, apostrophes and hyphens included ("Isma'il", "Isra'iliyyat").
TEST(GlossaryFromStory, EveryHeadwordInAPageOpensItsOwnEntry) {
    TShippedEditionScope edition;
    QDir().mkpath(QString(HALVORA_BUILD_DIR) + "/screenshots");
    TScopedDialogSeam seam({[](QDialog&) -> std::optional<int> { return 1; }, nullptr});
    TMainWindowOptions o;
    o.SelfCheck = std::make_unique<TPassingCheck>();
    TfrmInit init;
    TfrmMain w(&init, std::move(o));
    TfrmGloss gloss(w.Glossary.get(), w.Scheme, &w);
    w.resize(1000, 720);
    w.show();
    // The glossary is loaded at once, rather than after the welcome page, so its terms can be
    // listed.
    w.Glossary->Load();
    std::set<QString> pending, joined;
    for (int i = 0; i < w.Glossary->Count(); ++i) {
        const QString head = FromAnsi(w.Glossary->GetTerm(i).Term);
        // Headwords with a space are skipped, as a double-click selects one word. Those holding an
        // apostrophe or hyphen are also tracked in joined.
        if (head.contains(QLatin1Char(' '))) continue;
        pending.insert(head);
        if (head.contains(QLatin1Char('\'')) || head.contains(QLatin1Char('-'))) joined.insert(head);
    }
    int opened = 0, openedJoined = 0;
    // Indices run from 0 to the document count plus 29, which covers the documents, the welcome
    // page and the 29 prophets. The loop stops early once every headword has been opened.
    for (int index = 0; index <= w.MainDocs->Count() + 29 && !pending.empty(); ++index) {
        w.SelectTreeIndex(index);
        QTextDocument* doc = w.Browser->document();
        // The iterator moves on by ++it when the headword is not on this page, or by erase's
        // return once it has been opened. Either way each headword is clicked on one page only.
        for (auto it = pending.begin(); it != pending.end();) {
            const QString head = *it;
            QTextCursor at(doc);
            bool found = false;
            // A place where the whole word under the pointer is the headword.
            while (!(at = doc->find(head, at, QTextDocument::FindCaseSensitively)).isNull()) {
                const QTextBlock block = at.block();
                const int inBlock = at.selectionStart() - block.position();
                // A match counts only when the word found there starts at the match and has the
                // headword's length, so a headword inside a longer word is passed over.
                const TTextSpan word = WordAt(block.text(), inBlock + 1);
                if (word.Start == inBlock && word.Length == head.size()) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                ++it;
                continue;
            }
            QTextCursor mid(doc);
            // The click goes to the middle of the word: "Isma'il" has seven characters, so the
            // cursor sits three past its start.
            mid.setPosition(at.selectionStart() + static_cast<int>(head.size()) / 2);
            w.Browser->setTextCursor(mid);
            w.Browser->ensureCursorVisible();
            QTest::mouseDClick(w.Browser->viewport(), Qt::LeftButton, {},
                               w.Browser->cursorRect(mid).center());
            EXPECT_EQ(gloss.txtTerm->text().toStdString(), head.toStdString())
                << "clicked in " << w.lblChapter->text().toStdString();
            ++opened;
            if (joined.count(head)) ++openedJoined;
            if (head == QLatin1String("Isma'il")) {
                QApplication::processEvents();
                EXPECT_TRUE(
                    gloss.grab().save(QString(HALVORA_BUILD_DIR) + "/screenshots/glossary-ismail.png"));
            }
            it = pending.erase(it);
        }
    }
    EXPECT_GT(opened, 100);
    EXPECT_GE(openedJoined, 10) << "of " << joined.size() << " headwords with ' or -";
    // The glossary's text follows the reader's text size.
    w.Navigation->StepZoom(2);
    EXPECT_EQ(gloss.Browser->Zoom(), 2);
    w.Navigation->StepZoom(0);
    SetPageReady(false);
}

// The start-up shows the tips as the setting says.
TEST(TipsAtStartUp, FollowTheSetting) {
    TScopedProgramFolder folder(HALVORA_PROGRAM_DIR);
    // Settings are written under a scoped home folder, so the saved file belongs to this test
    // alone.
    TScopedXdgHome settings;
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        // The main window reads the file at its creation.
        StoredPrefs() = DefaultPrefs();
        StoredPrefs().StartUpTips = on;
        StoredPrefs().NewsOnStart = false;
        SaveSettings();
        std::vector<std::string> shown;
        TScopedDialogSeam seam({[&](QDialog& d) -> std::optional<int> {
                                    shown.push_back(d.objectName().toStdString());
                                    return mrOk;
                                },
                                nullptr});
        TMainWindowOptions o;
        o.SelfCheck = std::make_unique<TPassingCheck>();
        TfrmInit init;
        TfrmMain w(&init, std::move(o));
        TfrmTipsDlg tips(w.Scheme, &w);
        w.show();
        // Waits up to five seconds for start-up to finish. The tips dialog must have been shown
        // when the setting is on, never when it is off, and no other dialog either way.
        QSignalSpy finished(&w, &TfrmMain::StartUpFinished);
        ASSERT_TRUE(finished.wait(5000));
        EXPECT_EQ(shown, on ? std::vector<std::string>{"frmTipsDlg"} : std::vector<std::string>{});
        SetPageReady(false);
    }
}

} // namespace
