// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/mainform_ui.h"

#include "content/prophets.h"
#include "controls/controlutils.h"
#include "controls/look.h"
#include "controls/menustyles.h"
#include "controls/schemes.h"
#include "controls/vrnbutton.h"
#include "controls/vrnhtml.h"
#include "controls/vrntreeview.h"
#include "controls/vrnurllabel.h"
#include "desktop/banner_ui.h"
#include "desktop/desktop_ui.h"
#include "desktop/pictures_ui.h"
#include "desktop/qtstrings_ui.h"
#include "pages/pagechoice.h"
#include "pages/pagetext.h"
#include "platform/uihooks.h"
#include "shell/aboutdlg_ui.h"
#include "shell/initform_ui.h"
#include "shell/mainform_layout_ui.h"
#include "shell/msgdlg_ui.h"
#include "shell/readernav_ui.h"
#include "shell/verifydlg_ui.h"
#include "tools/bookmarks_ui.h"
#include "tools/glossarywin_ui.h"
#include "tools/newsform_ui.h"
#include "tools/prefsdlg_ui.h"
#include "tools/recitationdlg_ui.h"
#include "tools/searchform_ui.h"
#include "tools/tipsdlg_ui.h"
#include "util/errors.h"
#include "util/fileutils.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSessionManager>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolTip>
#include <QVBoxLayout>

TfrmMain* frmMain = nullptr;

namespace {

const char* const kNothingToBookmark =
    "To bookmark an area of a Prophet's Story, first select the item you wish to bookmark from "
    "the \"Outline Window\".";

int32_t NodeData(const QTreeWidgetItem* item) {
    return TVrnTreeView::NodeData(item);
}

} // namespace

TfrmMain::TfrmMain(TfrmInit* initForm, TMainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), FInitForm(initForm), FOptions(std::move(options)) {
    setObjectName("frmMain");
    if (!frmMain) frmMain = this;
    tmrStartUp.setSingleShot(true);
    tmrStartUp.setInterval(1000);
    ConnectReported(&tmrStartUp, &QTimer::timeout, this, [this] { tmrStartUpTimer(); });
    BuildWindow();
    BuildMenus();
    try {
        FormCreate();
    } catch (const std::exception& e) {
        // The creation ends at the failing step; the program goes on.
        ShowErrorReport(e.what());
    }
    ConnectReported(qApp, &QGuiApplication::commitDataRequest, this,
                    [this](QSessionManager& m) { CommitDataRequest(m); });
}

TfrmMain::~TfrmMain() {
    tmrStartUp.stop();
    SetPageReady(false);
    for (TVerifiableObject* m : FRegistered)
        VerificationManager().Unregister(*m);
    if (AppfrmMain == this) AppfrmMain = nullptr;
    if (frmMain == this) frmMain = nullptr;
    if (frmAboutDlg) frmAboutDlg->SetQuranModule(nullptr);
    ReleaseTextCipher(EncDec);
}

void TfrmMain::BuildWindow() {
    BuildMainWindowLayout(*this);
    lblURLTarnwick->SetOnClick(
        Reported([this] { TVrnURLLabel::OpenAddress(lblURLTarnwick->URLType(), lblURLTarnwick->URL()); }));
    ConnectReported(trvProphets, &QTreeWidget::currentItemChanged, this, [this] {
        ShowSelection();
        if (Navigation) Navigation->PageShown();
    });
    for (TVrnTreeView* t : {trvOutlineComposite, trvOutlineTopical}) {
        ConnectReported(t, &QTreeWidget::currentItemChanged, this, [this, t] { OutlineSelectionChanged(t); });
        // A click on the already selected outline item goes there again.
        ConnectReported(t, &QTreeWidget::itemClicked, this, [this, t] { OutlineSelectionChanged(t); });
    }
    const std::pair<QRadioButton*, uint8_t> modes[] = {
        {rbOutlineComposite, 2}, {rbOutlineTopical, 1}, {rbOutlineNone, 0}};
    for (auto [rb, mode] : modes)
        ConnectReported(rb, &QRadioButton::toggled, this, [this, mode = mode](bool on) {
            if (on) SetOutlineMode(mode);
        });
    ConnectReported(Browser, &TVrnHTML::HotSpotClick, this,
                    [this](const std::string& link) { DispatchLink(link); });
    ConnectReported(Browser, &TVrnHTML::DoubleClicked, this, [this] {
        if (frmGloss) frmGloss->ShowWord(Trim(Browser->SelectedText()), true);
    });
    Browser->SetImageRequest([this](const std::string& name) { return BrowserImageRequest(name); });
    ConnectReported(btnAddBookmark, &QPushButton::clicked, this, [this] { AddBookmark(); });
    ConnectReported(VrnButton3, &QPushButton::clicked, this, [] {
        if (frmBookmarks) frmBookmarks->ShowBookmarks();
    });
}

void TfrmMain::BuildMenus() {
    VrnMainMenuStyle1 = new TVrnMainMenuStyle(this);
    VrnPopUpMenuStyle1 = new TVrnPopUpMenuStyle(this);
    QMenuBar* bar = menuBar();
    bar->setStyleSheet("QMenuBar { background: black; color: white; } "
                       "QMenuBar::item:selected { background: #404040; }");
    QMenu* file = bar->addMenu("&File");
    mnuExit = AddReportedAction(file, "E&xit Halvora", this, [] { qApp->quit(); });
    QMenu* tools = bar->addMenu("&Tools");
    AddReportedAction(tools, "Glossary of Islamic Terms", this, [] {
        if (frmGloss) frmGloss->ShowLookup();
    });
    AddReportedAction(tools, "My Bookmarks", this, [] {
        if (frmBookmarks) frmBookmarks->ShowBookmarks();
    });
    tools->addSeparator();
    AddReportedAction(tools, "Display Tips and Info", this, [] {
        if (frmTipsDlg) frmTipsDlg->ShowTips();
    });
    QMenu* options = bar->addMenu("Options");
    AddReportedAction(options, "Preferences", this, [] {
        if (frmPrefsDlg) frmPrefsDlg->Execute();
    });
    mnuiRemoteAudio = AddReportedAction(options, "Remote Audio", this, [] {
        if (frmRemoteAudioDlg) frmRemoteAudioDlg->OpenSettings();
    });
    VerifyAntiTamperSecurity1 = AddReportedAction(options, "Verify Software", this, [] {
        if (frmVerifydlg) frmVerifydlg->ShowVerify();
    });
    QMenu* about = bar->addMenu("&About");
    mnuAbout = AddReportedAction(about, "About Halvora", this, [] {
        if (frmAboutDlg) ExecModal(*frmAboutDlg);
    });
    AddReportedAction(about, "Visit the Halvora web site", this,
                      [this] { TVrnURLLabel::OpenAddress(utHTTP, lblURLTarnwick->URL()); });
    about->addSeparator();
    TarnwickDirectNews1 = AddReportedAction(about, "Tarnwick Direct (News)", this, [] {
        if (frmNews) {
            frmNews->show();
            frmNews->raise();
        }
    });
    for (QMenu* m : {file, tools, options, about})
        VrnMainMenuStyle1->Attach(m);
    Navigation = new TReaderNavigation(this);
    Navigation->AddMenus(bar, tools);

    pmnuTools = new QMenu(this);
    pmnuiAddBookmark = AddReportedAction(pmnuTools, "Add Bookmark", this, [this] { AddBookmark(); });
    pmnuTools->addSeparator();
    pmnuiCopyText = AddReportedAction(pmnuTools, "Copy Text", this, [this] { CopyText(); });
    VrnPopUpMenuStyle1->Attach(pmnuTools);
    ConnectReported(pmnuTools, &QMenu::aboutToShow, this, [this] { UpdateOutlineMenu(); });
    for (TVrnTreeView* t : {trvOutlineComposite, trvOutlineTopical}) {
        t->setContextMenuPolicy(Qt::CustomContextMenu);
        ConnectReported(t, &QWidget::customContextMenuRequested, this,
                        [this, t](const QPoint& pos) { pmnuTools->popup(t->viewport()->mapToGlobal(pos)); });
    }
}

void TfrmMain::HandleLink(const std::string& link) {
    DispatchLink(link);
}

void TfrmMain::SetBusyState(uint8_t state) {
    // One busy cursor at a time: each call replaces what the previous one set.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    FStatusIcon = (state == 1 || state == 2) ? state : 0;
    if (state == 1) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (state == 2) QApplication::setOverrideCursor(Qt::BusyCursor);
    if (WindowsKind() == 1 || WindowsKind() == 4)
        StatusIconPanel->clear();
    else
        StatusIconPanel->setPixmap(QPixmap::fromImage(Artwork(QString("Status%1.png").arg(FStatusIcon))));
    statusBar()->repaint();
}

int32_t TfrmMain::SelectedNodeData() const {
    return NodeData(trvProphets->currentItem());
}

QString TfrmMain::StatusText() const {
    return StatusTextPanel->text();
}

void TfrmMain::ApplySettings(const THVPrefs& r) {
    FApplied = r;
    SchemeStore->SetWallPaper(WallpaperTile(r.ColorScheme));
    spnlMain->update();
    spnlName->update();
    spnlTitle->update();
    QColor c = ColorFromRef(HighlightColour(r.ColorWordHL));
    if (frmGloss) frmGloss->SetLinkColour(HighlightColour(r.ColorWordHL));
    if (frmSearch) frmSearch->SetHighlightColour(HighlightColour(r.ColorWordHL));
    if (frmNews) {
        frmNews->ApplyHotTrackColor(c);
        frmNews->ShowAtStartUp = r.NewsOnStart;
        frmNews->ApplyScheme(Scheme);
    }
    for (TVrnTreeView* t : {trvProphets, trvOutlineComposite, trvOutlineTopical})
        t->SetHotTrackColor(c);
    Browser->SetLinkColors(c, c);
    if (RemoteAudio) {
        RemoteAudio->CacheFolder = StoredPrefs().DiskCacheDir;
        RemoteAudio->Server = StoredPrefs().RemoteAudioServer;
    }
    if (PageReady()) {
        Browser->ClearPage();
        ShowSelection();
    }
    QPalette tip = QToolTip::palette();
    tip.setColor(QPalette::ToolTipBase, LookColour(kColourLightGrey));
    tip.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tip);
}

QTreeWidgetItem* TfrmMain::TreeNodeAt(int index) const {
    if (index < 0) return nullptr;
    int i = 0;
    for (QTreeWidgetItemIterator it(trvProphets); *it; ++it, ++i)
        if (i == index) return *it;
    return nullptr;
}

void TfrmMain::SelectTreeIndex(int index) {
    QTreeWidgetItem* item = TreeNodeAt(index);
    if (!item) return;
    // The node already shown stays as it is, scrolled where the reader left it.
    if (trvProphets->currentItem() != item)
        trvProphets->setCurrentItem(item);
    else
        item->setSelected(true);
    trvProphets->scrollToItem(item);
    trvProphets->viewport()->update();
}

void TfrmMain::LoadPage(const std::string& html, bool emptyPictures) {
    if (emptyPictures)
        Browser->ClearPage();
    else
        Browser->clear();
    Browser->LoadFromString(html);
}

void TfrmMain::LeaveProphets() {
    Stories->ClearProphet();
    if (!FOutlineHidden) FSavedOutlineMode = FOutlineMode;
    CheckOutlineOption(0);
    FOutlineHidden = true;
}

void TfrmMain::ShowSelection() {
    if (!Stories) return;
    QTreeWidgetItem* node = trvProphets->currentItem();
    if (!node) return;
    const TPageChoice page = ChoosePage(NodeData(node), *MainDocs);
    if (page.Page == TPageLocation::None) return;
    SetBusyState(2);
    struct TIdle {
        TfrmMain* w;
        ~TIdle() { w->SetBusyState(0); }
    } idle{this};
    const bool links = StoredPrefs().EnableRemoteAudio;
    if (page.Page == TPageLocation::Story) {
        Stories->SelectProphet(page.Prophet);
        if (!FProphetShown) {
            FProphetShown = true;
            CheckOutlineOption(2);
        } else if (FOutlineHidden) {
            CheckOutlineOption(FSavedOutlineMode);
            FOutlineHidden = false;
        }
    } else {
        LeaveProphets();
    }
    lblChapter->setText(FromAnsi(page.Heading));
    lblChapter2->setText(FromAnsi(page.SubHeading));
    StatusTextPanel->setText(FromAnsi(page.Status));
    switch (page.Page) {
    case TPageLocation::Welcome:
        pnlDock->setEnabled(false);
        LoadPage(Composer->BuildWelcomePage(), true);
        break;
    case TPageLocation::Document:
        pnlDock->setEnabled(false);
        LoadPage(Composer->BuildDocumentPage(page.Document, links), true);
        break;
    case TPageLocation::Story:
        LoadPage(Composer->BuildStoryPage(page.Prophet, links), false);
        pnlDock->setEnabled(true);
        trvOutlineComposite->FillNodes(Stories->FillOutline(page.Prophet, true));
        trvOutlineTopical->FillNodes(Stories->FillOutline(page.Prophet, false));
        break;
    case TPageLocation::None:
        break;
    }
}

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
    UpdateOutlineMenu();
}

TVrnTreeView* TfrmMain::CurrentOutlineTree() const {
    if (FOutlineMode == 1) return trvOutlineTopical;
    if (FOutlineMode == 2) return trvOutlineComposite;
    return nullptr;
}

void TfrmMain::UpdateOutlineMenu() {
    TVrnTreeView* t = CurrentOutlineTree();
    pmnuiCopyText->setVisible(t && t->currentItem() && NodeData(t->currentItem()) != 0);
    pmnuiAddBookmark->setVisible(true);
}

void TfrmMain::OutlineSelectionChanged(TVrnTreeView* tree) {
    if (tree != CurrentOutlineTree()) return;
    QTreeWidgetItem* node = tree->currentItem();
    if (!node) return;
    int32_t d = NodeData(node);
    std::string text = ToAnsi(node->text(0));
    if (!node->parent()) {
        Browser->PositionTo("TOP");
        Browser->ScrollToTop();
    } else if (d == kOutlineQuranRef) {
        GoToExcerpt(Stories->CurrentProphet(), Stories->FindExcerpt(text));
    } else if (d != 0) {
        GoToSubTopic(Stories->CurrentProphet(), Stories->FindTopic(text));
    }
}

void TfrmMain::SelectProphet(int32_t prophet) {
    SelectTreeIndex(MainDocs->Count() + prophet);
}

void TfrmMain::GoToSubTopic(int32_t prophet, int32_t n) {
    TJumpScope jump(Navigation);
    if (Stories->CurrentProphet() != prophet) SelectProphet(prophet);
    Browser->PositionTo("SUBTOPIC_" + std::to_string(n));
}

void TfrmMain::GoToExcerpt(int32_t prophet, int32_t n) {
    TJumpScope jump(Navigation);
    if (Stories->CurrentProphet() != prophet) SelectProphet(prophet);
    Browser->PositionTo("QREF_" + std::to_string(n));
}

int TfrmMain::TextSize() const {
    return Navigation ? Navigation->Zoom() : 0;
}

void TfrmMain::ChangeTextSize(int step) {
    if (Navigation) Navigation->StepZoom(step);
}

void TfrmMain::BringToFront() {
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void TfrmMain::AddBookmark() {
    TVrnTreeView* t = CurrentOutlineTree();
    if (!t || !t->currentItem()) {
        ShowMsgDlg(mkWarning, 184, mbOKOnly, kNothingToBookmark, "Nothing to Bookmark!", true);
        return;
    }
    if (!frmBookmarks) return;
    QTreeWidgetItem* node = t->currentItem();
    const std::string text = ToAnsi(node->text(0));
    const int32_t prophet = Stories->CurrentProphet();
    if (NodeData(node) == kOutlineQuranRef)
        frmBookmarks->AddExcerptBookmark(prophet, Stories->FindExcerpt(text));
    else
        frmBookmarks->AddSubTopicBookmark(prophet, RemoveAll(text, kPeaceBeUponHim));
}

void TfrmMain::CopyText() {
    TVrnTreeView* t = CurrentOutlineTree();
    if (!t || !t->currentItem()) return;
    QTreeWidgetItem* node = t->currentItem();
    bool excerpt = FOutlineMode == 2 && NodeData(trvOutlineComposite->currentItem()) == kOutlineQuranRef &&
                   trvOutlineComposite->currentItem()->parent();
    std::string noun = excerpt ? "Qur'an Excerpt" : "Sub-Topic";
    int answer = ShowMsgDlg(mkConfirmation, 184, mbYesNo,
                            "Choose \"Yes\" to copy the " + noun +
                                "'s actual text or \"No\" to copy just the " + noun + "'s title.",
                            "Copy " + noun + "'s text?", true);
    QClipboard* clip = QApplication::clipboard();
    std::string title = ToAnsi(node->text(0));
    if (answer != mrYes) {
        clip->setText(node->text(0));
        return;
    }
    if (excerpt) {
        const TQuranExcerpt e = Stories->GetExcerpt(Stories->FindExcerpt(title));
        clip->setText(FromAnsiLines(ExcerptPlainText(*QuranModule, e)));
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
    QTextCursor c = Browser->textCursor();
    c.setPosition(r.Start);
    c.setPosition(r.End, QTextCursor::KeepAnchor);
    Browser->setTextCursor(c);
    clip->setText(Browser->PlainText(r.Start, r.End));
}

int TfrmMain::MainDocumentPosition() const {
    if (!Stories || !trvProphets->currentItem()) return 0;
    return MainDocumentPositionOfNode(NodeData(trvProphets->currentItem()));
}

QImage TfrmMain::BrowserImageRequest(const std::string& rawName) {
    if (!PageReady()) return {};
    std::string name = Trim(rawName);
    if (SameText(name, "Audio.jpg")) return Artwork("Audio.png");
    if (SameText(name, "Welcome1.jpg")) return Artwork("Welcome1.jpg");
    if (SameText(name, "Welcome2.jpg")) return Artwork("Welcome2.jpg");
    bool preview = frmPrefsDlg && frmPrefsDlg->isVisible();
    QImage banner = BannerPicture(preview ? FApplied.ColorWordHL : StoredPrefs().ColorWordHL)
                        .convertToFormat(QImage::Format_RGB32);
    std::string title = Composer->BannerTitle(MainDocumentPosition());
    DrawBannerTitle(banner, FromAnsi(title));
    return banner;
}

void TfrmMain::DispatchLink(const std::string& link) {
    for (const TLinkAction& a : DispatchLinkActions(link, MainDocs.get())) {
        switch (a.Action) {
        case TLinkAction::PlayRecitation:
            if (RemoteAudio) RemoteAudio->PlayReference(a.Argument);
            break;
        case TLinkAction::SelectTreeNode:
            SelectTreeIndex(a.Index);
            break;
        case TLinkAction::ShowDocument:
            SelectTreeIndex(a.Index);
            break;
        case TLinkAction::Feature:
            if (a.Argument == "FEAT_INDEX") CheckOutlineOption(2);
            if (a.Argument == "FEAT_TIPS" && frmTipsDlg) frmTipsDlg->ShowTips();
            if (a.Argument == "FEAT_GLOSSARY" && frmGloss) frmGloss->ShowLookup();
            if (a.Argument == "FEAT_PREFS" && frmPrefsDlg) frmPrefsDlg->Execute();
            if (a.Argument == "FEAT_WORD_SPELL" && frmGloss) frmGloss->ShowWordQuery();
            if (a.Argument == "FEAT_REMOTE_AUD" && frmRemoteAudioDlg) frmRemoteAudioDlg->OpenSettings();
            if (a.Argument == "FEAT_BOOKMARKS" && frmBookmarks) frmBookmarks->ShowBookmarks();
            if (a.Argument == "FEAT_SEARCH" && Navigation) Navigation->ShowSearch();
            break;
        case TLinkAction::OpenWebAddress:
            TVrnURLLabel::OpenAddress(utHTTP, a.Argument);
            break;
        }
    }
}
