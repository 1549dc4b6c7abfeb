// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/glossarywin_ui.h"

#include "controls/findbar.h"
#include "controls/look.h"

#include "app/appbase.h"
#include "content/glossary.h"
#include "content/spelling.h"
#include "controls/controlutils.h"
#include "controls/keys.h"
#include "controls/menustyles.h"
#include "controls/pageprint.h"
#include "controls/schemes.h"
#include "controls/vrnbutton.h"
#include "controls/vrnhtml.h"
#include "desktop/qtstrings_ui.h"
#include "shell/msgdlg_ui.h"
#include "util/strutils.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

// Only the first window built claims this pointer (see the constructor's end), and its destructor
// clears it only while it still points at that window.
TfrmGloss* frmGloss = nullptr;

namespace {

// The result label's text until a spelling query replaces it.
const char* const kFirstSpellingCaption = "Type word above to find it's proper spelling!";

// Every button is 24 pixels high with a width the caller picks; an empty hint, as Back and Forward
// pass, leaves the button without a tooltip.
TVrnButton* Button(const QString& caption, const QString& hint, int width, QWidget* parent) {
    auto* b = new TVrnButton(caption, parent);
    b->setFont(ProgramFont(8));
    b->setFixedSize(width, 24);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

QLineEdit* Edit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setFont(ProgramFont(8));
    e->setFixedHeight(22);
    return e;
}

} // namespace

// The order of steps matters: BuildWordQuery must create lblPrefSpelling and btnProperSpelling
// before SetCopyMenu, the "tag" property and SetDefaultButton use them, and ConnectHandlers needs
// every widget built. SetLinkColour here only colours the view, because FShownRow is still -1 and
// no entry is reloaded.
TfrmGloss::TfrmGloss(TGlossaryHelper* glossary, TepScheme* scheme, QWidget* parent)
    : QWidget(parent, Qt::Tool), FGlossary(glossary) {
    setObjectName("frmGloss");
    setWindowTitle("Glossary");
    setMinimumSize(556, 360);
    resize(720, 480);
    PaintBlack(this);
    FMenuStyle = new TVrnPopUpMenuStyle(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    spnlName = new TepSchemePanel(this);
    if (scheme) spnlName->SetScheme(scheme);
    spnlName->setFixedHeight(30);
    lblWinName = HeadingLabel(spnlName, "Glossary of Islamic and Arabic Terms", {10, true});
    auto* title = new QHBoxLayout(spnlName);
    title->setContentsMargins(12, 0, 12, 0);
    title->addWidget(lblWinName);
    outer->addWidget(spnlName);

    outer->addWidget(BuildTopBar());

    // The handles cannot collapse either pane; the list starts 180 pixels wide, and stretch factor
    // 1 gives later width to the entry side.
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setHandleWidth(5);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setStyleSheet("QSplitter::handle { background: black; }");
    lbxTerms = new QListWidget(Splitter1);
    lbxTerms->setAccessibleName("Glossary terms");
    lbxTerms->setFont(ProgramFont(8));
    PaintList(lbxTerms);
    auto* right = new QWidget(Splitter1);
    PaintBlack(right);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    Browser = new TVrnHTML(right);
    Browser->setAccessibleName("Glossary entry");
    Browser->document()->setDefaultFont(ProgramFont(10));
    Browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rightLayout->addWidget(Browser, 1);

    rightLayout->addWidget(BuildWordQuery(right));
    Splitter1->addWidget(lbxTerms);
    Splitter1->addWidget(right);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({180, 520});
    outer->addWidget(Splitter1, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(true);
    StatusBar->setStyleSheet("QStatusBar { background: black; } QLabel { color: white; }");
    StatusPanel = new QLabel(StatusBar);
    StatusPanel->setFixedWidth(50);
    StatusPanel->setContentsMargins(4, 3, 0, 0);
    StatusBar->addWidget(StatusPanel);
    outer->addWidget(StatusBar);

    pmnuWQuery = new QMenu(this);
    pmnuiCopyPrefSpelling = pmnuWQuery->addAction("Copy Preferred Spelling");
    FMenuStyle->Attach(pmnuWQuery);
    SetCopyMenu(true);
    // Tag 0 makes "Copy Preferred Spelling" copy the label's own text; only tag 1 makes it copy
    // the look-up box instead.
    lblPrefSpelling->setProperty("tag", 0);

    // FormCreate: the history drives the two buttons.
    FHistory.SetButtons([this](bool on) { btnBack->setEnabled(on); },
                        [this](bool on) { btnForward->setEnabled(on); });

    ConnectHandlers();
    SetDefaultButton(btnLookUp);
    SetLinkColour(FLinkColour);

    // A second window made while one exists leaves the global on the first.
    if (!frmGloss) frmGloss = this;
}

// The look-up box takes all spare width (stretch 1), while the fixed-width buttons keep their
// sizes.
QWidget* TfrmGloss::BuildTopBar() {
    auto* bar = new QWidget(this);
    PaintBlack(bar);
    auto* top = new QHBoxLayout(bar);
    top->setContentsMargins(6, 5, 6, 5);
    top->setSpacing(4);
    txtTerm = Edit(bar);
    txtTerm->setAccessibleName("Look up a word");
    txtTerm->setMinimumWidth(150);
    btnLookUp = Button("Look Up", "Look-up a word.", 64, bar);
    btnBookmark = Button("B+", "Add Bookmark. (Bookmarks the\ncurrently selected glossary term)", 30, bar);
    btnBookmarks = Button("Bookmarks", "View your Bookmark collection.", 76, bar);
    btnBack = Button("<<", "", 30, bar);
    btnForward = Button(">>", "", 30, bar);
    btnWordQuery = Button("Word Query", "Find the proper spelling of a word.", 84, bar);
    top->addWidget(txtTerm, 1);
    top->addWidget(btnLookUp);
    top->addWidget(btnBookmark);
    top->addWidget(btnBookmarks);
    top->addSpacing(10);
    top->addWidget(btnBack);
    top->addWidget(btnForward);
    top->addSpacing(10);
    top->addWidget(btnWordQuery);
    return bar;
}

// Stores the panel in pnlWordQuery and returns it hidden; btnWordQueryClick is what shows it.
QWidget* TfrmGloss::BuildWordQuery(QWidget* parent) {
    pnlWordQuery = new QWidget(parent);
    PaintBlack(pnlWordQuery);
    auto* wq = new QVBoxLayout(pnlWordQuery);
    wq->setContentsMargins(6, 6, 6, 6);
    wq->setSpacing(4);
    auto* row1 = new QHBoxLayout;
    Label2 = HeadingLabel(pnlWordQuery, " WORD SPELLING QUERY", {8, true});
    chkCloseWordQry = new QCheckBox("Close Word Query", pnlWordQuery);
    chkCloseWordQry->setFont(ProgramFont(8));
    // Through the palette: a style sheet colour would paint the tick white on white.
    SetTextColour(chkCloseWordQry, Qt::white);
    row1->addWidget(Label2);
    row1->addStretch(1);
    row1->addWidget(chkCloseWordQry);
    auto* row2 = new QHBoxLayout;
    txtTerm2 = Edit(pnlWordQuery);
    txtTerm2->setAccessibleName("Word to spell");
    btnProperSpelling =
        Button("Find Proper Spelling", "Find the proper spelling of a word.", 130, pnlWordQuery);
    row2->addWidget(txtTerm2, 1);
    row2->addWidget(btnProperSpelling);
    auto* row3 = new QHBoxLayout;
    Label3 = HeadingLabel(pnlWordQuery, "Preferred Spelling:", {8, true});
    lblPrefSpelling = HeadingLabel(pnlWordQuery, kFirstSpellingCaption, {8, false});
    // The answer cannot be selected with the mouse, so copying goes through the context menu that
    // SetCopyMenu offers or withholds.
    lblPrefSpelling->setTextInteractionFlags(Qt::NoTextInteraction);
    row3->addWidget(Label3);
    row3->addWidget(lblPrefSpelling, 1);
    wq->addLayout(row1);
    wq->addLayout(row2);
    wq->addLayout(row3);
    pnlWordQuery->hide();
    return pnlWordQuery;
}

// FRowMadeCurrent keeps one mouse click from showing and recording an entry twice. Pressing row 3
// while row 1 is current: the press resets it to -1, currentRowChanged sets it to 3 and shows the
// entry, and then itemClicked finds row 3 equal and does nothing. Pressing row 1 when it is
// already current fires no row change, so itemClicked sees -1 and shows and records it.
void TfrmGloss::ConnectHandlers() {
    ConnectReported(pmnuiCopyPrefSpelling, &QAction::triggered, this,
                    [this] { pmnuiCopyPrefSpellingClick(); });
    ConnectReported(lblPrefSpelling, &QWidget::customContextMenuRequested, this,
                    [this](const QPoint& pos) { pmnuWQuery->popup(lblPrefSpelling->mapToGlobal(pos)); });
    // A press that makes a row current shows it; a click on the current row
    // (the one the search box highlighted, or the entry shown) shows and
    // records it too.
    ConnectReported(lbxTerms, &QListWidget::currentRowChanged, this, [this](int row) {
        FRowMadeCurrent = row;
        lbxTermsClick();
    });
    ConnectReported(lbxTerms, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const bool shownByPress = lbxTerms->row(item) == FRowMadeCurrent;
        FRowMadeCurrent = -1;
        if (!shownByPress) lbxTermsClick();
    });
    // Each press on the list resets FRowMadeCurrent, so a value left by arrow-key moves cannot
    // swallow the next click on that row.
    lbxTerms->viewport()->installEventFilter(this);
    ConnectReported(btnLookUp, &QPushButton::clicked, this, [this] { btnLookUpClick(); });
    // textEdited fires only for the reader's typing, not for ShowTerm's setText, so showing an
    // entry does not start a new prefix search.
    ConnectReported(txtTerm, &QLineEdit::textEdited, this, [this] { txtTermKeyUp(); });
    ConnectReported(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    ConnectReported(btnForward, &QPushButton::clicked, this, [this] { btnForwardClick(); });
    ConnectReported(btnBookmark, &QPushButton::clicked, this, [this] { btnBookmarkClick(); });
    ConnectReported(btnBookmarks, &QPushButton::clicked, this, [this] { btnBookmarksClick(); });
    ConnectReported(btnWordQuery, &QPushButton::clicked, this, [this] { btnWordQueryClick(); });
    ConnectReported(chkCloseWordQry, &QCheckBox::clicked, this, [this] { chkCloseWordQryClick(); });
    ConnectReported(btnProperSpelling, &QPushButton::clicked, this, [this] { btnProperSpellingClick(); });
    ConnectReported(Browser, &TVrnHTML::HotSpotClick, this,
                    [this](const std::string& link) { BrowserHotSpotClick(link); });
    // The text size is the reader's, shared with the main page.
    auto changeSize = [](int step) {
        if (AppfrmMain) AppfrmMain->ChangeTextSize(step);
    };
    AddTextSizeKeys(this, changeSize);
    CloseOnEscape(this);
    FindBar = new TFindBar(Browser, this);
    // The entry shown, printed or saved as PDF as the main page is.
    auto title = [this] {
        return TPrintTitle{txtTerm->text(), QStringLiteral("Glossary of Islamic and Arabic Terms")};
    };
    AddReportedAction(this, "Print...", this, [this, title] {
        PrintPageAsked(this, *Browser->document(), title());
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    AddReportedAction(this, "Export as PDF...", this, [this, title] {
        ExportPageAsked(this, *Browser->document(), title());
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    ConnectReported(Browser, &TVrnHTML::ZoomRequested, this, changeSize);
    // Enter in either edit presses the default button.
    for (QLineEdit* e : {txtTerm, txtTerm2}) {
        e->installEventFilter(this);
        ConnectReported(e, &QLineEdit::returnPressed, this, [this] {
            if (TVrnButton* b = DefaultButton()) b->click();
        });
    }
}

TfrmGloss::~TfrmGloss() {
    if (frmGloss == this) frmGloss = nullptr;
}

// Events are only observed, never consumed: every event still goes on to the base class.
bool TfrmGloss::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lbxTerms->viewport() && e->type() == QEvent::MouseButtonPress) FRowMadeCurrent = -1;
    if (e->type() == QEvent::FocusIn) {
        if (watched == txtTerm) txtTermEnter();
        if (watched == txtTerm2) txtTerm2Enter();
    }
    return QWidget::eventFilter(watched, e);
}

void TfrmGloss::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Each time the reader opens the window, not when the desktop restores it.
    if (!e->spontaneous()) FormShow();
}

// Rebuilds the list from the glossary each time. The blocker keeps clear() and addItem from firing
// currentRowChanged, which would show and record entries.
void TfrmGloss::FillList() {
    if (!FGlossary) return;
    TStringList terms;
    FGlossary->FillTerms(terms);
    QSignalBlocker block(lbxTerms);
    lbxTerms->clear();
    for (const std::string& t : terms)
        lbxTerms->addItem(FromAnsi(t));
}

// Row 0 is shown and recorded in the history. When Reveal opens a hidden window for ShowWord, this
// runs first, so row 0 goes into the history before the word that was asked for.
void TfrmGloss::FormShow() {
    if (AppfrmMain) Browser->SetZoom(AppfrmMain->TextSize());
    FillList();
    if (lbxTerms->count() == 0) return;
    SelectRow(0);
    lbxTermsClick();
}

// Signals are blocked, so selecting a row shows nothing; callers follow with ShowTerm when they
// want the entry shown.
void TfrmGloss::SelectRow(int row) {
    QSignalBlocker block(lbxTerms);
    lbxTerms->setCurrentRow(row);
    if (QListWidgetItem* item = lbxTerms->item(row)) lbxTerms->scrollToItem(item);
}

void TfrmGloss::Reveal() {
    show();
    raise();
    activateWindow();
}

void TfrmGloss::ShowLookup() {
    Reveal();
    if (txtTerm->isVisible()) txtTerm->setFocus();
    SetDefaultButton(btnLookUp);
}

void TfrmGloss::ShowWordQuery() {
    Reveal();
    btnWordQueryClick();
}

// The scroll position is read before the reload and set again afterwards, so the reader stays at
// the same place in the entry.
void TfrmGloss::SetLinkColour(uint32_t colour) {
    FLinkColour = colour;
    const QColor c = ColorFromRef(colour);
    Browser->SetLinkColors(c, c);
    Browser->SetMarkColour(c);
    // The shown entry's title takes the new colour too; the search box, the
    // list and the history stay as they are.
    if (FGlossary && FShownRow >= 0 && FShownRow < FGlossary->Count()) {
        const int top = Browser->verticalScrollBar()->value();
        Browser->LoadFromString(FGlossary->TermPage(FShownRow, FLinkColour));
        Browser->verticalScrollBar()->setValue(top);
    }
}

// The index from LookupWord is used as a list row, which relies on FillList having listed the
// glossary's terms in the glossary's own order.
bool TfrmGloss::ShowWord(const std::string& word, bool showWindow) {
    if (!FGlossary) return false;
    const int i = FGlossary->LookupWord(word);
    if (i < 0) return false;
    if (showWindow) Reveal();
    // Asked before the window was ever shown: the list is not filled yet.
    if (lbxTerms->count() == 0) FillList();
    SelectRow(i);
    ShowTerm(false);
    return true;
}

// The current row must be a valid glossary index, or nothing changes. setText on the look-up box
// fires no textEdited, and the headword is recorded in ANSI form unless withoutHistory, which Back
// and Forward pass so that moving through the history does not add to it.
void TfrmGloss::ShowTerm(bool withoutHistory) {
    const int row = lbxTerms->currentRow();
    if (!FGlossary || row < 0 || row >= FGlossary->Count()) return;
    Browser->LoadFromString(FGlossary->TermPage(row, FLinkColour));
    FShownRow = row;
    const QString headword = lbxTerms->item(row)->text();
    txtTerm->setText(headword);
    if (!withoutHistory) FHistory.Add(ToAnsi(headword));
}

void TfrmGloss::lbxTermsClick() {
    ShowTerm(false);
}

void TfrmGloss::btnLookUpClick() {
    lbxTermsClick();
}

void TfrmGloss::txtTermKeyUp() {
    SelectByPrefix(txtTerm, lbxTerms);
}

void TfrmGloss::txtTermEnter() {
    SetDefaultButton(btnLookUp);
}

void TfrmGloss::txtTerm2Enter() {
    SetDefaultButton(btnProperSpelling);
}

// At most one of the two buttons is default at a time; DefaultButton checks Look Up first and
// returns null when neither is.
void TfrmGloss::SetDefaultButton(TVrnButton* button) {
    btnLookUp->setDefault(button == btnLookUp);
    btnProperSpelling->setDefault(button == btnProperSpelling);
}

TVrnButton* TfrmGloss::DefaultButton() const {
    if (btnLookUp->isDefault()) return btnLookUp;
    if (btnProperSpelling->isDefault()) return btnProperSpelling;
    return nullptr;
}

void TfrmGloss::btnBackClick() {
    FHistory.GoBack();
    ShowHistoryEntry();
}

void TfrmGloss::btnForwardClick() {
    FHistory.GoForward();
    ShowHistoryEntry();
}

// The history holds headwords rather than rows, so each one is looked up again; an empty history
// (Current() < 0) or a word the glossary no longer knows leaves the view as it is.
void TfrmGloss::ShowHistoryEntry() {
    if (FHistory.Current() < 0 || !FGlossary) return;
    const int i = FGlossary->LookupWord(FHistory[FHistory.Current()]);
    if (i < 0) return;
    SelectRow(i);
    ShowTerm(true);
    Reveal();
}

// Nothing happens without a current term or without a bookmarks window.
void TfrmGloss::btnBookmarkClick() {
    QListWidgetItem* item = lbxTerms->currentItem();
    if (item && AppfrmBookmarks) AppfrmBookmarks->AddGlossaryTermBookmark(ToAnsi(item->text()));
}

void TfrmGloss::btnBookmarksClick() {
    // AppfrmBookmarks is only the bookmarks interface; the cast finds the widget to bring forward,
    // and a null pointer shows nothing.
    if (auto* w = dynamic_cast<QWidget*>(AppfrmBookmarks)) {
        w->show();
        w->raise();
        w->activateWindow();
    }
}

void TfrmGloss::btnWordQueryClick() {
    // The box is unchecked, so the reader's next click on it checks it and closes the panel.
    chkCloseWordQry->setChecked(false);
    pnlWordQuery->show();
    txtTerm2->setFocus();
    SetDefaultButton(btnProperSpelling);
}

// A click that unchecks the box leaves the panel open, but Look Up still becomes the default
// button.
void TfrmGloss::chkCloseWordQryClick() {
    if (chkCloseWordQry->isChecked()) pnlWordQuery->hide();
    SetDefaultButton(btnLookUp);
}

void TfrmGloss::SetCopyMenu(bool offered) {
    // PreventContextMenu also keeps the right-click from reaching the parent's menu.
    lblPrefSpelling->setContextMenuPolicy(offered ? Qt::CustomContextMenu : Qt::PreventContextMenu);
}

bool TfrmGloss::CopyMenuOffered() const {
    return lblPrefSpelling->contextMenuPolicy() == Qt::CustomContextMenu;
}

// NoQuery returns before the label or the tag changes. Corrected records the word through ShowWord
// and then reloads the current row with ShowTerm(true), which adds no second history entry and
// still shows a row when the word was not found. Only NotInGlossary withdraws the copy menu. The
// tag that WordSpellingQuery returns chooses what pmnuiCopyPrefSpellingClick copies.
void TfrmGloss::btnProperSpellingClick() {
    if (!FGlossary) return;
    const TSpellingAnswer a = WordSpellingQuery(*FGlossary, ToAnsi(txtTerm2->text()));
    switch (a.Outcome) {
    case TSpellingAnswer::NoQuery:
        return;
    case TSpellingAnswer::Corrected:
        lblPrefSpelling->setText(FromAnsi(a.Caption));
        ShowWord(a.ShowWord, true);
        ShowTerm(true);
        SetCopyMenu(true);
        break;
    case TSpellingAnswer::NotInGlossary:
        lblPrefSpelling->setText(FromAnsi(a.Caption));
        SetCopyMenu(false);
        break;
    case TSpellingAnswer::Correct:
        lblPrefSpelling->setText(FromAnsi(a.Caption));
        ShowWord(a.ShowWord, true);
        // A correct spelling can be copied too, also after a word the
        // glossary did not know took the menu away.
        SetCopyMenu(true);
        break;
    }
    lblPrefSpelling->setProperty("tag", a.Tag);
}

void TfrmGloss::pmnuiCopyPrefSpellingClick() {
    // With tag 1 the headword in the look-up box is copied; with any other tag the label's text is
    // copied.
    const bool correct = lblPrefSpelling->property("tag").toInt() == 1;
    QApplication::clipboard()->setText(correct ? txtTerm->text() : lblPrefSpelling->text());
}

void TfrmGloss::BrowserHotSpotClick(const std::string& link) {
    // A link that names a glossary word stays in this window; any other link goes to the main
    // window, and nothing happens when the main window is absent.
    if (ShowWord(link, true)) return;
    if (AppfrmMain) AppfrmMain->HandleLink(link);
}
