// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/mainform_ui.h"

#include "content/prophets.h"
#include "controls/controlutils.h"
#include "controls/keys.h"
#include "controls/look.h"
#include "controls/menustyles.h"
#include "controls/pageprint.h"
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

// Points to the first main window constructed. The destructor clears it only when it still points
// to that window.
TfrmMain* frmMain = nullptr;

// The order of steps matters: BuildWindow creates the layout that BuildMenus uses. BuildMenus
// creates Navigation, which the RestoreWindow call below dereferences without a check. A failure
// in FormCreate is reported, and the window is still constructed.
TfrmMain::TfrmMain(TfrmInit* initForm, TMainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), FInitForm(initForm), FOptions(std::move(options)) {
    setObjectName("frmMain");
    if (!frmMain) frmMain = this;
    // Fires once, one second after FormShow starts it, and then runs tmrStartUpTimer.
    tmrStartUp.setSingleShot(true);
    tmrStartUp.setInterval(1000);
    ConnectReported(&tmrStartUp, &QTimer::timeout, this, [this] { tmrStartUpTimer(); });
    BuildWindow();
    BuildMenus();
    InstallKeyboardExtras(qApp);
    FitMinimumToScreen(*this);
    Navigation->RestoreWindow();
    try {
        FormCreate();
    } catch (const std::exception& e) {
        // The creation ends at the failing step; the program goes on.
        ShowErrorReport(e.what());
    }
    // The session manager's request to save data before logging off goes to CommitDataRequest,
    // which can cancel the shutdown.
    ConnectReported(qApp, &QGuiApplication::commitDataRequest, this,
                    [this](QSessionManager& m) { CommitDataRequest(m); });
}

// The timer is stopped so that no start-up step runs on a window being destroyed. Each module this
// window registered is unregistered. Globals are cleared only when they point to this window, and
// the About dialog drops its pointer to the Quran module before that module is freed with the
// window.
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
    // Each change of the prophets-tree item rebuilds the page, then tells Navigation that a page
    // was shown.
    ConnectReported(trvProphets, &QTreeWidget::currentItemChanged, this, [this] {
        ShowSelection();
        if (Navigation) Navigation->PageShown();
    });
    for (TVrnTreeView* t : {trvOutlineComposite, trvOutlineTopical}) {
        ConnectReported(t, &QTreeWidget::currentItemChanged, this, [this, t] { OutlineSelectionChanged(t); });
        // A click on the already selected outline item goes there again.
        ConnectReported(t, &QTreeWidget::itemClicked, this, [this, t] { OutlineSelectionChanged(t); });
    }
    // Each radio button is paired with its outline mode. When checking one button unchecks
    // another, only the button turning on sets the mode.
    const std::pair<QRadioButton*, uint8_t> modes[] = {
        {rbOutlineComposite, 2}, {rbOutlineTopical, 1}, {rbOutlineNone, 0}};
    for (auto [rb, mode] : modes)
        ConnectReported(rb, &QRadioButton::toggled, this, [this, mode = mode](bool on) {
            if (on) SetOutlineMode(mode);
        });
    ConnectReported(Browser, &TVrnHTML::HotSpotClick, this,
                    [this](const std::string& link) { DispatchLink(link); });
    // A double-click looks up the browser's selected text, trimmed, in the glossary.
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
    mnuiPrint = AddReportedAction(file, "Print...", this,
                                  [this] { PrintPageAsked(this, *Browser->document(), PageTitle()); });
    mnuiPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuiExportPdf = AddReportedAction(file, "Export as PDF...", this,
                                      [this] { ExportPageAsked(this, *Browser->document(), PageTitle()); });
    mnuiExportPdf->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    // These actions are also added to the window with WindowShortcut context, so their shortcuts
    // fire while any widget in the window has focus.
    for (QAction* a : {mnuiPrint, mnuiExportPdf}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    file->addSeparator();
    // As in closeEvent, remote audio is shut down before quitting, so a download still running
    // cannot open its player afterwards.
    mnuExit = AddReportedAction(file, "E&xit Halvora", this, [this] {
        if (RemoteAudio) RemoteAudio->Shutdown();
        qApp->quit();
    });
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
    // Navigation is created here, after the four menus, and adds its own menus to the bar and to
    // Tools.
    Navigation = new TReaderNavigation(this);
    Navigation->AddMenus(bar, tools);

    pmnuTools = new QMenu(this);
    pmnuiAddBookmark = AddReportedAction(pmnuTools, "Add Bookmark", this, [this] { AddBookmark(); });
    pmnuTools->addSeparator();
    pmnuiCopyText = AddReportedAction(pmnuTools, "Copy Text", this, [this] { CopyText(); });
    VrnPopUpMenuStyle1->Attach(pmnuTools);
    // Each time the popup opens, the visibility of its items is recomputed for the current outline
    // item.
    ConnectReported(pmnuTools, &QMenu::aboutToShow, this, [this] { UpdateOutlineMenu(); });
    for (TVrnTreeView* t : {trvOutlineComposite, trvOutlineTopical}) {
        // With a custom context menu, a right-click gives a position in viewport coordinates. It
        // is mapped to global coordinates for the popup.
        t->setContextMenuPolicy(Qt::CustomContextMenu);
        ConnectReported(t, &QWidget::customContextMenuRequested, this,
                        [this, t](const QPoint& pos) { pmnuTools->popup(t->viewport()->mapToGlobal(pos)); });
    }
}

void TfrmMain::HandleLink(const std::string& link) {
    DispatchLink(link);
}

// State 1 shows a wait cursor and state 2 a busy cursor; any other value shows neither. For
// example, SetBusyState(5) stores 0 and shows the icon Status0.png. The loop pops every stacked
// override cursor first.
void TfrmMain::SetBusyState(uint8_t state) {
    // One busy cursor at a time: each call replaces what the previous one set.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    FStatusIcon = (state == 1 || state == 2) ? state : 0;
    if (state == 1) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (state == 2) QApplication::setOverrideCursor(Qt::BusyCursor);
    // When WindowsKind() is 1 or 4 the icon panel is cleared and shows no picture.
    if (WindowsKind() == 1 || WindowsKind() == 4)
        StatusIconPanel->clear();
    else
        StatusIconPanel->setPixmap(QPixmap::fromImage(Artwork(QString("Status%1.png").arg(FStatusIcon))));
    // Repainting at once shows the icon before the long work that usually follows.
    statusBar()->repaint();
}

int32_t TfrmMain::SelectedNodeData() const {
    return TVrnTreeView::NodeData(trvProphets->currentItem());
}

QString TfrmMain::StatusText() const {
    return StatusTextPanel->text();
}

// FApplied keeps these settings for the Arabic choice and for the banner preview. One highlight
// colour is derived from ColorWordHL and passed to the browser, the glossary, search, news and all
// three trees. A line limit of 0 means no limit. The audio cache folder and server are read from
// the stored preferences, not from r.
void TfrmMain::ApplySettings(const THVPrefs& r) {
    FApplied = r;
    SchemeStore->SetWallPaper(WallpaperTile(r.ColorScheme));
    spnlMain->update();
    spnlName->update();
    spnlTitle->update();
    QColor c = ColorFromRef(HighlightColour(r.ColorWordHL));
    Browser->SetMarkColour(c);
    if (frmGloss) frmGloss->SetLinkColour(HighlightColour(r.ColorWordHL));
    if (frmSearch) frmSearch->SetHighlightColour(HighlightColour(r.ColorWordHL));
    if (frmNews) {
        frmNews->ApplyHotTrackColor(c);
        frmNews->SetShowAtStartUp(r.NewsOnStart);
        frmNews->ApplyScheme(Scheme);
    }
    for (TVrnTreeView* t : {trvProphets, trvOutlineComposite, trvOutlineTopical})
        t->SetHotTrackColor(c);
    Browser->SetLinkColors(c, c);
    Browser->SetLineLimit(r.LimitLineLength ? kReadingLineLength : 0);
    if (RemoteAudio) {
        RemoteAudio->CacheFolder = StoredPrefs().DiskCacheDir;
        RemoteAudio->Server = StoredPrefs().RemoteAudioServer;
    }
    // Before FormShow marks the page ready, nothing is rebuilt. After that, the page is rebuilt so
    // the new colours and Arabic setting show.
    if (PageReady()) {
        Browser->ClearPage();
        ShowSelection();
    }
    // The tooltip palette is application-wide, so every tooltip takes these colours.
    QPalette tip = QToolTip::palette();
    tip.setColor(QPalette::ToolTipBase, LookColour(kColourLightGrey));
    tip.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tip);
}

// Counts items in pre-order, children included, starting from 0: index 0 is the first top-level
// item. A negative index, or one past the last item, gives nullptr.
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

// With emptyPictures the page and its pictures are cleared; otherwise only the text is cleared
// before loading.
void TfrmMain::LoadPage(const std::string& html, bool emptyPictures) {
    if (emptyPictures)
        Browser->ClearPage();
    else
        Browser->clear();
    Browser->LoadFromString(html);
}

void TfrmMain::LeaveProphets() {
    Stories->ClearProphet();
    // The mode is saved only on the first leave, so a run of non-story pages does not overwrite
    // the saved mode with 0. Checking mode 0 then hides the outline pane through the toggled
    // signal.
    if (!FOutlineHidden) FSavedOutlineMode = FOutlineMode;
    CheckOutlineOption(0);
    FOutlineHidden = true;
}

void TfrmMain::ShowSelection() {
    if (!Stories) return;
    QTreeWidgetItem* node = trvProphets->currentItem();
    if (!node) return;
    const TPageChoice page = ChoosePage(TVrnTreeView::NodeData(node), *MainDocs);
    if (page.Page == TPageLocation::None) return;
    // TIdle's destructor resets the busy state on every exit from here, including an exception.
    SetBusyState(2);
    struct TIdle {
        TfrmMain* w;
        ~TIdle() { w->SetBusyState(0); }
    } idle{this};
    const bool links = StoredPrefs().EnableRemoteAudio;
    // The applied settings: the preferences' preview shows the Arabic at once.
    TQuranArabicHelper* arabic = FApplied.ShowArabic ? ArabicModule.get() : nullptr;
    if (page.Page == TPageLocation::Story) {
        Stories->SelectProphet(page.Prophet);
        // The first story shown gets the composite outline. Returning from a non-story page
        // restores the mode saved by LeaveProphets.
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
    Browser->setAccessibleName(FromAnsi(page.Heading));
    lblChapter2->setText(FromAnsi(page.SubHeading));
    StatusTextPanel->setText(FromAnsi(page.Status));
    switch (page.Page) {
    case TPageLocation::Welcome:
        // Welcome and document pages disable the outline dock. A story page enables it after
        // loading, and then fills both outline trees for that prophet.
        pnlDock->setEnabled(false);
        LoadPage(Composer->BuildWelcomePage(), true);
        break;
    case TPageLocation::Document:
        pnlDock->setEnabled(false);
        LoadPage(Composer->BuildDocumentPage(page.Document, links, arabic), true);
        break;
    case TPageLocation::Story:
        LoadPage(Composer->BuildStoryPage(page.Prophet, links, arabic), false);
        pnlDock->setEnabled(true);
        trvOutlineComposite->FillNodes(Stories->FillOutline(page.Prophet, true));
        trvOutlineTopical->FillNodes(Stories->FillOutline(page.Prophet, false));
        break;
    case TPageLocation::None:
        break;
    }
}

// Prophet nodes come after the MainDocs->Count() document nodes in the tree's pre-order. With 3
// documents, prophet 0 is at index 3.
void TfrmMain::SelectProphet(int32_t prophet) {
    SelectTreeIndex(MainDocs->Count() + prophet);
}

void TfrmMain::GoToSubTopic(int32_t prophet, int32_t n) {
    // The jump scope wraps both the page change and the positioning. A different prophet is
    // selected first, which rebuilds the page so that the anchor exists; for example, n = 4 goes
    // to "SUBTOPIC_4".
    TJumpScope jump(Navigation);
    if (Stories->CurrentProphet() != prophet) SelectProphet(prophet);
    Browser->PositionTo("SUBTOPIC_" + std::to_string(n));
}

void TfrmMain::GoToExcerpt(int32_t prophet, int32_t n) {
    TJumpScope jump(Navigation);
    if (Stories->CurrentProphet() != prophet) SelectProphet(prophet);
    // Excerpt anchors are named "QREF_" followed by the excerpt number.
    Browser->PositionTo("QREF_" + std::to_string(n));
}

TPrintTitle TfrmMain::PageTitle() const {
    return {lblChapter->text(), lblChapter2->text()};
}

int TfrmMain::TextSize() const {
    // Gives 0 when there is no navigation.
    return Navigation ? Navigation->Zoom() : 0;
}

void TfrmMain::ChangeTextSize(int step) {
    if (Navigation) Navigation->StepZoom(step);
}

void TfrmMain::BringToFront() {
    // A minimised window is restored first; raising and activating alone would leave it minimised.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

int TfrmMain::MainDocumentPosition() const {
    // Gives 0 when the stories module or a current prophets-tree item is missing.
    if (!Stories || !trvProphets->currentItem()) return 0;
    return MainDocumentPositionOfNode(TVrnTreeView::NodeData(trvProphets->currentItem()));
}

QImage TfrmMain::BrowserImageRequest(const std::string& rawName) {
    if (!PageReady()) return {};
    std::string name = Trim(rawName);
    // Names are trimmed and compared without regard to case. "Audio.jpg" is served from Audio.png.
    // Any name other than the three fixed ones gets the banner.
    if (SameText(name, "Audio.jpg")) return Artwork("Audio.png");
    if (SameText(name, "Welcome1.jpg")) return Artwork("Welcome1.jpg");
    if (SameText(name, "Welcome2.jpg")) return Artwork("Welcome2.jpg");
    // While the preferences dialog is open, the banner uses the colour being previewed in
    // FApplied; otherwise it uses the stored colour.
    bool preview = frmPrefsDlg && frmPrefsDlg->isVisible();
    QImage banner = BannerPicture(preview ? FApplied.ColorWordHL : StoredPrefs().ColorWordHL)
                        .convertToFormat(QImage::Format_RGB32);
    std::string title = Composer->BannerTitle(MainDocumentPosition());
    DrawBannerTitle(banner, FromAnsi(title));
    return banner;
}

void TfrmMain::DispatchLink(const std::string& link) {
    // The actions run in the order given. Selecting a tree node and showing a document both select
    // the same way, by pre-order index.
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
            // Arguments are matched exactly. FEAT_INDEX switches to the composite outline, and
            // each other feature opens only if its window or navigation exists.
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
