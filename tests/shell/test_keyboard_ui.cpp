// SPDX-License-Identifier: GPL-3.0-or-later
// The keys a reader uses without the mouse, over the shipped edition: Escape
// closes the tool windows, Shift+F10 opens a context menu, Ctrl+Home and
// Ctrl+End move the page, F10 enters the menu bar.
#include "controls/vrnhtml.h"
#include "controls/vrntreeview.h"
#include "desktop/dialogs_ui.h"
#include "shell/initform_ui.h"
#include "shell/mainform_ui.h"
#include "shell/readernav_ui.h"
#include "support/edition_fixture.h"
#include "support/shipped_edition.h"
#include "tools/bookmarks_ui.h"
#include "tools/glossarywin_ui.h"
#include "tools/newsform_ui.h"
#include "tools/searchform_ui.h"

#include <QApplication>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Counts the context-menu requests a widget receives.
struct TContextMenuSpy : QObject {
    int Requests = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::ContextMenu) {
            ++Requests;
            return true; // no menu left open behind the test
        }
        return false;
    }
};

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        TMainWindowOptions o;
        o.SelfCheck = std::make_unique<TPassingCheck>();
        main_ = std::make_unique<TfrmMain>(&init_, std::move(o));
        main_->resize(1000, 720);
        main_->show();
        main_->tmrStartUp.stop();
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    }
    void TearDown() override {
        main_.reset();
        SetPageReady(false);
    }
    TShippedEditionScope edition_;
    TScopedDialogSeam seam_{{[](QDialog&) -> std::optional<int> { return 1; }, nullptr}};
    TfrmBookmarks bookmarks_;
    TfrmInit init_;
    std::unique_ptr<TfrmMain> main_;
};

TEST_F(KeyboardTest, EscapeClosesTheToolWindows) {
    TfrmGloss gloss(main_->Glossary.get(), main_->Scheme, main_.get());
    TfrmNews news;
    main_->Navigation->ShowSearch();
    ASSERT_NE(frmSearch, nullptr);
    QWidget* windows[] = {&gloss, &news, frmSearch, &bookmarks_};
    for (QWidget* w : windows) {
        SCOPED_TRACE(w->metaObject()->className());
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // A tool window may leave the desktop's focus where it was: the key
        // goes to the window's own control with the focus.
        QWidget* focus = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    }
    delete frmSearch;
}

TEST_F(KeyboardTest, ShiftF10OpensTheContextMenuOfTheFocusedControl) {
    for (QWidget* control : std::initializer_list<QWidget*>{main_->trvProphets, main_->Browser}) {
        SCOPED_TRACE(control->metaObject()->className());
        TContextMenuSpy spy;
        control->installEventFilter(&spy);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
        control->removeEventFilter(&spy);
        EXPECT_GE(spy.Requests, 1);
    }
}

TEST_F(KeyboardTest, CtrlHomeAndCtrlEndMoveThePage) {
    main_->SelectProphet(16);
    QScrollBar* bar = main_->Browser->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    main_->Browser->setFocus();
    QTest::keyClick(main_->Browser, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(main_->Browser, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->minimum());
}

TEST_F(KeyboardTest, F10EntersTheMenuBar) {
    main_->trvProphets->setFocus();
    ASSERT_EQ(main_->menuBar()->activeAction(), nullptr);
    QTest::keyClick(main_->trvProphets, Qt::Key_F10);
    ASSERT_NE(main_->menuBar()->activeAction(), nullptr);
    EXPECT_EQ(main_->menuBar()->activeAction(), main_->menuBar()->actions().front());
}

} // namespace
