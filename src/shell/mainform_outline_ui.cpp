// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's outline panes and what the reader does with an outline
// item: the outline mode, bookmarking it and copying its text.
#include "shell/mainform_ui.h"

#include "content/prophets.h"
#include "controls/vrnhtml.h"
#include "controls/vrntreeview.h"
#include "desktop/qtstrings_ui.h"
#include "pages/pagetext.h"
#include "shell/msgdlg_ui.h"
#include "tools/bookmarks_ui.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QRadioButton>

namespace {

// Shown by AddBookmark when no outline tree is active or the active tree has no current item.
const char* const kNothingToBookmark =
    "To bookmark an area of a Prophet's Story, first select the item you wish to bookmark from "
    "the \"Outline Window\".";

} // namespace

// Checks the radio button for mode 0, 1 or 2, and any other value does nothing. The mode changes
// only through the button's toggled signal, which BuildWindow connects to SetOutlineMode. A button
// that is already checked emits no toggled signal, so SetOutlineMode does not run again.
void TfrmMain::CheckOutlineOption(uint8_t mode) {
    switch (mode) {
    case 0:
        rbOutlineNone->setChecked(true);
        break;
    case 1:
        rbOutlineTopical->setChecked(true);
        break;
    case 2:
        rbOutlineComposite->setChecked(true);
        break;
    default:
        break;
    }
}

// The mode is stored before the panes change, so that CurrentOutlineTree and UpdateOutlineMenu
// already see it. Any value other than 0, 1 or 2 is stored, but no pane is shown or hidden.
void TfrmMain::SetOutlineMode(uint8_t mode) {
    FOutlineMode = mode;
    switch (mode) {
    case 0:
        pnlOutline->hide();
        break;
    case 1:
        trvOutlineComposite->hide();
        trvOutlineTopical->show();
        pnlOutline->show();
        break;
    case 2:
        trvOutlineComposite->show();
        trvOutlineTopical->hide();
        pnlOutline->show();
        break;
    default:
        break;
    }
    // The popup items follow the tree that has just become current.
    UpdateOutlineMenu();
}

// Returns nullptr for mode 0 or any unknown mode, so every caller checks the result before using
// it.
TVrnTreeView* TfrmMain::CurrentOutlineTree() const {
    if (FOutlineMode == 1) return trvOutlineTopical;
    if (FOutlineMode == 2) return trvOutlineComposite;
    return nullptr;
}

void TfrmMain::UpdateOutlineMenu() {
    TVrnTreeView* t = CurrentOutlineTree();
    // "Copy Text" is shown only when a tree is active, it has a current item, and that item's data
    // is non-zero. "Add Bookmark" stays visible at all times, because AddBookmark itself warns
    // when nothing is selected.
    pmnuiCopyText->setVisible(t && t->currentItem() && TVrnTreeView::NodeData(t->currentItem()) != 0);
    pmnuiAddBookmark->setVisible(true);
}

// Both outline trees send their signals here, and a signal from the hidden tree is ignored.
void TfrmMain::OutlineSelectionChanged(TVrnTreeView* tree) {
    if (tree != CurrentOutlineTree()) return;
    QTreeWidgetItem* node = tree->currentItem();
    if (!node) return;
    int32_t d = TVrnTreeView::NodeData(node);
    std::string text = ToAnsi(node->text(0));
    // A top-level node scrolls to the top of the page. A child marked kOutlineQuranRef goes to the
    // excerpt found by its text. Any other child with non-zero data goes to the sub-topic found by
    // its text. Data 0 does nothing.
    if (!node->parent()) {
        Browser->PositionTo("TOP");
        Browser->ScrollToTop();
    } else if (d == kOutlineQuranRef) {
        GoToExcerpt(Stories->CurrentProphet(), Stories->FindExcerpt(text));
    } else if (d != 0) {
        GoToSubTopic(Stories->CurrentProphet(), Stories->FindTopic(text));
    }
}

void TfrmMain::AddBookmark() {
    TVrnTreeView* t = CurrentOutlineTree();
    if (!t || !t->currentItem()) {
        ShowMsgDlg(mkWarning, 184, mbOKOnly, kNothingToBookmark, "Nothing to Bookmark!", true);
        return;
    }
    // Without a bookmarks window the request is dropped with no message.
    if (!frmBookmarks) return;
    QTreeWidgetItem* node = t->currentItem();
    const std::string text = ToAnsi(node->text(0));
    const int32_t prophet = Stories->CurrentProphet();
    // A Qur'an reference is bookmarked by its excerpt index. Anything else is bookmarked by its
    // title with kPeaceBeUponHim removed.
    if (TVrnTreeView::NodeData(node) == kOutlineQuranRef)
        frmBookmarks->AddExcerptBookmark(prophet, Stories->FindExcerpt(text));
    else
        frmBookmarks->AddSubTopicBookmark(prophet, RemoveAll(text, kPeaceBeUponHim));
}

void TfrmMain::CopyText() {
    TVrnTreeView* t = CurrentOutlineTree();
    if (!t || !t->currentItem()) return;
    QTreeWidgetItem* node = t->currentItem();
    // Counts as an excerpt only in composite mode, and only for a kOutlineQuranRef item that has a
    // parent. A top-level item copies as a sub-topic.
    bool excerpt = FOutlineMode == 2 &&
                   TVrnTreeView::NodeData(trvOutlineComposite->currentItem()) == kOutlineQuranRef &&
                   trvOutlineComposite->currentItem()->parent();
    std::string noun = excerpt ? "Qur'an Excerpt" : "Sub-Topic";
    int answer = ShowMsgDlg(mkConfirmation, 184, mbYesNo,
                            "Choose \"Yes\" to copy the " + noun +
                                "'s actual text or \"No\" to copy just the " + noun + "'s title.",
                            "Copy " + noun + "'s text?", true);
    QClipboard* clip = QApplication::clipboard();
    std::string title = ToAnsi(node->text(0));
    // Any answer other than Yes, including a dismissed dialog, copies just the title.
    if (answer != mrYes) {
        clip->setText(node->text(0));
        return;
    }
    if (excerpt) {
        const TQuranExcerpt e = Stories->GetExcerpt(Stories->FindExcerpt(title));
        // The Arabic goes with the English when the page shows it.
        TQuranArabicHelper* arabic = FApplied.ShowArabic ? ArabicModule.get() : nullptr;
        // Windows line breaks in the composed text become single newlines on the clipboard.
        clip->setText(QString::fromUtf8(ExcerptCopyText(*QuranModule, e, arabic)).replace("\r\n", "\n"));
        return;
    }
    // Found by its anchor: its title may occur earlier in the page.
    const TTextRange r = SubTopicPassage(
        Stories->FindTopic(title), Stories->TopicCount(Stories->CurrentProphet()),
        [this](const std::string& anchor) { return Browser->AnchorPosition(anchor); },
        Browser->document()->characterCount() - 1);
    if (!r.Found()) {
        clip->setText(node->text(0)); // a title missing from the page: its title is all there is
        return;
    }
    // The copied passage is also selected in the page, from its start to its end, so the reader
    // sees what was taken.
    QTextCursor c = Browser->textCursor();
    c.setPosition(r.Start);
    c.setPosition(r.End, QTextCursor::KeepAnchor);
    Browser->setTextCursor(c);
    clip->setText(Browser->PlainText(r.Start, r.End));
}
