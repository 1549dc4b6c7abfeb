// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader meets in every window, read through Qt's
// accessibility interface: a name for every tree, list, edit, page, radio
// button and colour swatch, and a page's text without layout marks.
#include "controls/vrnhtml.h"
#include "controls/vrntreeview.h"
#include "desktop/dialogs_ui.h"
#include "shell/initform_ui.h"
#include "shell/mainform_ui.h"
#include "shell/readernav_ui.h"
#include "shell/verifydlg_ui.h"
#include "support/edition_fixture.h"
#include "support/shipped_edition.h"
#include "tools/bookmarks_ui.h"
#include "tools/glossarywin_ui.h"
#include "tools/newsform_ui.h"
#include "tools/prefsdlg_ui.h"
#include "tools/recitationdlg_ui.h"
#include "tools/searchform_ui.h"
#include "tools/tipsdlg_ui.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// The name Qt's accessibility layer gives a screen reader, or an empty string when the widget has
// no accessible interface.
QString NameOf(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

// Every control of the window a screen reader stops at has a name.
void ExpectNamed(QWidget* window) {
    int named = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Colour swatches are widgets named Shape… whose parent is named pnlColor…, since they
        // belong to none of the control classes.
        const bool control = qobject_cast<QAbstractItemView*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QTextEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
                             (w->objectName().startsWith("Shape") && w->parentWidget() &&
                              w->parentWidget()->objectName().startsWith("pnlColor"));
        // A header speaks its sections' titles.
        if (!control || w->window() != window || !w->isVisible() || qobject_cast<QHeaderView*>(w)) continue;
        // The failure names the window class, the widget class and the object name, so the unnamed
        // control can be found.
        EXPECT_FALSE(NameOf(w).trimmed().isEmpty())
            << window->metaObject()->className() << ": " << w->metaObject()->className() << " "
            << w->objectName().toStdString();
        ++named;
    }
    // Makes sure the filter left something to check, so the window is not passed without any
    // control being examined.
    EXPECT_GT(named, 0) << window->metaObject()->className();
}

TEST(Accessibility, EveryWindowNamesItsControlsAndThePageReadsCleanly) {
    TShippedEditionScope edition;
    TScopedDialogSeam seam({[](QDialog&) -> std::optional<int> { return 1; }, nullptr});
    TfrmBookmarks bookmarks;
    TfrmInit init;
    TMainWindowOptions o;
    o.SelfCheck = std::make_unique<TPassingCheck>();
    TfrmMain w(&init, std::move(o));
    TfrmPrefsDlg prefs(&w);
    TfrmTipsDlg tips(w.Scheme, &w);
    TfrmVerifydlg verify(&w, w.Scheme, &VerificationManager());
    TfrmGloss gloss(w.Glossary.get(), w.Scheme, &w);
    TfrmNews news;
    TfrmRemoteAudioDlg audio(&w);
    w.show();
    // Stops the start-up timer so that start-up steps cannot run during the checks.
    w.tmrStartUp.stop();
    // Opening search sets the global frmSearch, which is checked and then deleted at the end of
    // the test.
    w.Navigation->ShowSearch();
    ASSERT_NE(frmSearch, nullptr);
    QWidget* windows[] = {&w, &prefs, &tips, &verify, &gloss, &news, &audio, frmSearch, &bookmarks};
    for (QWidget* window : windows) {
        window->show();
        ExpectNamed(window);
    }
    EXPECT_EQ(NameOf(w.trvProphets), "Almighty Allah's Prophets");
    EXPECT_EQ(NameOf(prefs.findChild<QWidget*>("rbPrpl2")), "Highlight colour: Purple");
    EXPECT_EQ(NameOf(prefs.findChild<QWidget*>("Shape3")), "Colour scheme: Green");

    // The page is named after the page shown, and its text has no layout marks.
    w.SelectProphet(16);
    EXPECT_EQ(NameOf(w.Browser), w.lblChapter->text());
    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(w.Browser);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->textInterface(), nullptr);
    // The length the text interface reports must match the text it returns.
    const int count = page->textInterface()->characterCount();
    const QString text = page->textInterface()->text(0, count);
    EXPECT_EQ(text.size(), count);
    EXPECT_TRUE(text.contains("The Journey to the Two Seas"));
    // Both the text interface and the Value text are checked for line and paragraph separators,
    // the noncharacters U+FDD0 and U+FDD1, and the object replacement character.
    for (QString part : {text, page->text(QAccessible::Value)})
        for (int c : {0x2028, 0x2029, 0xFDD0, 0xFDD1, 0xFFFC})
            EXPECT_FALSE(part.contains(QChar(c))) << "U+" << std::hex << c;
    delete frmSearch;
    SetPageReady(false);
}

} // namespace
