// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/readernav_ui.h"

#include "app/prefs.h"
#include "content/documents.h"
#include "content/glossary.h"
#include "controls/controlutils.h"
#include "controls/findbar.h"
#include "controls/menustyles.h"
#include "controls/vrnhtml.h"
#include "controls/vrntreeview.h"
#include "shell/mainform_ui.h"
#include "shell/msgdlg_ui.h"
#include "shell/windowplace_ui.h"
#include "tools/glossarywin_ui.h"
#include "tools/searchform_ui.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>

#include <algorithm>

namespace {
// Converts each UTF-8 hit text, in order, to the string list that HighlightMatch takes.
QStringList HitTextList(const TSearchHit& hit) {
    QStringList texts;
    for (const auto& t : hit.HitTexts)
        texts << QString::fromUtf8(t);
    return texts;
}
} // namespace

TReaderNavigation::TReaderNavigation(TfrmMain* main) : QObject(main), FMain(main) {
    // The saved reading state is loaded first, so the page starts at the zoom the reader left.
    FState = LoadReadingState();
    FMain->Browser->SetZoom(FState.Zoom);
    // Reported wraps each slot so that an exception goes to the error report and does not escape
    // the signal.
    connect(FMain->Browser, &TVrnHTML::ZoomRequested, this, Reported([this](int step) { StepZoom(step); }));
    // The reader's scrolling moves the current entry's position with it.
    connect(FMain->Browser->verticalScrollBar(), &QScrollBar::valueChanged, this,
            Reported([this] { RememberPosition(); }));
    // The mouse's back and forward buttons, anywhere in the main window.
    qApp->installEventFilter(this);
    UpdateActions();
}

void TReaderNavigation::AddMenus(QMenuBar* bar, QMenu* tools) {
    mnuiSearch = new QAction(QStringLiteral("Search..."), FMain);
    // Ctrl+F finds in the page, as in every reader; the whole book is one key more.
    mnuiSearch->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    connect(mnuiSearch, &QAction::triggered, this, Reported([this] { ShowSearch(); }));
    QList<QAction*> items = tools->actions();
    // Search becomes the third entry of the tools menu. With two entries or fewer, a null position
    // appends it.
    tools->insertAction(items.size() > 2 ? items[2] : nullptr, mnuiSearch);

    auto* view = new QMenu(QStringLiteral("&View"), bar);
    // Right after the tools menu.
    QAction* before = nullptr;
    QList<QAction*> menus = bar->actions();
    // Finds the entry after the tools menu in the bar. When tools is last or not found, before
    // stays null and View is appended at the end.
    for (int i = 0; i + 1 < menus.size(); ++i)
        if (menus[i]->menu() == tools) before = menus[i + 1];
    bar->insertMenu(before, view);
    mnuiBack = view->addAction(QStringLiteral("Back"));
    mnuiBack->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)});
    mnuiForward = view->addAction(QStringLiteral("Forward"));
    mnuiForward->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)});
    view->addSeparator();
    FindBar = new TFindBar(FMain->Browser, FMain);
    view->addActions({FindBar->actFind, FindBar->actNext, FindBar->actPrevious});
    view->addSeparator();
    // AddTextSizeKeys returns the zoom-in, zoom-out and normal-size actions in that order.
    const auto sizes = AddTextSizeKeys(FMain, [this](int step) { StepZoom(step); });
    mnuiZoomIn = sizes[0];
    mnuiZoomOut = sizes[1];
    mnuiZoomNormal = sizes[2];
    view->addActions({mnuiZoomIn, mnuiZoomOut, mnuiZoomNormal});
    // Shortcuts of the window, whichever of its controls has the focus.
    for (QAction* a : {mnuiSearch, mnuiBack, mnuiForward}) {
        a->setShortcutContext(Qt::WindowShortcut);
        FMain->addAction(a);
    }
    connect(mnuiBack, &QAction::triggered, this, Reported([this] { GoBack(); }));
    connect(mnuiForward, &QAction::triggered, this, Reported([this] { GoForward(); }));
    if (FMain->VrnMainMenuStyle1) FMain->VrnMainMenuStyle1->Attach(view);
    UpdateActions();
}

// Node data selects the kind of page. kWelcomeNodeData is the welcome page. A negative value -n is
// document n - 1 when n is within the count, so -1 is the first document. Values 1 to 29 are the
// prophets' stories. Anything else is None, with no position.
TPageLocation TReaderNavigation::CurrentLocation() const {
    TPageLocation l;
    int32_t d = FMain->SelectedNodeData();
    if (d == kWelcomeNodeData) {
        l.Page = TPageLocation::Welcome;
    } else if (d < 0 && FMain->MainDocs && -d <= FMain->MainDocs->Count()) {
        l.Page = TPageLocation::Document;
        l.DocName = FMain->MainDocs->Items(-d - 1).DocName;
    } else if (d >= 1 && d <= 29) {
        l.Page = TPageLocation::Story;
        l.Prophet = d;
    } else {
        return {};
    }
    l.Position = FMain->Browser->TopPosition();
    return l;
}

// In the tree's flat order the documents come first, then the welcome node at index Count, then
// the stories at Count + prophet. For example, with 3 documents prophet 5 is index 8. The page is
// checked again after selecting, so a selection that lands elsewhere returns false without
// scrolling.
bool TReaderNavigation::ShowLocation(const TPageLocation& l) {
    if (!FMain->MainDocs) return false;
    int index = -1;
    switch (l.Page) {
    case TPageLocation::None:
        return false;
    case TPageLocation::Welcome:
        index = FMain->MainDocs->Count();
        break;
    case TPageLocation::Document:
        index = FMain->MainDocs->IndexOfName(l.DocName);
        if (index < 0) return false;
        break;
    case TPageLocation::Story:
        index = FMain->MainDocs->Count() + l.Prophet;
        break;
    }
    if (!CurrentLocation().SamePage(l)) FMain->SelectTreeIndex(index);
    if (!CurrentLocation().SamePage(l)) return false;
    FMain->Browser->ScrollToPosition(l.Position);
    return true;
}

void TReaderNavigation::PageShown() {
    // A page shown by a history move or inside a jump adds no visit. The outermost EndJump records
    // the place where the jump ended.
    if (FMoving || FJumpDepth > 0) return;
    Visit();
}

void TReaderNavigation::BeginJump() {
    ++FJumpDepth;
}

void TReaderNavigation::EndJump() {
    if (FJumpDepth > 0 && --FJumpDepth == 0 && !FMoving) Visit();
}

void TReaderNavigation::Visit() {
    TPageLocation l = CurrentLocation();
    if (l.Page == TPageLocation::None) return;
    // A location equal to the current entry is not added twice.
    if (FHistory.Current() >= 0 && ParsePageLocation(FHistory[FHistory.Current()]) == l) return;
    // A new visit after going back forgets the pages ahead, as browsers do.
    FHistory.DropAhead();
    FHistory.Add(FormatPageLocation(l));
    UpdateActions();
}

// Only updates the current entry, and only while the page shown is still that entry's page. It is
// ignored during moves and jumps, so scrolling on a page on its way does not rewrite the entry.
void TReaderNavigation::RememberPosition() {
    if (FMoving || FJumpDepth > 0 || FHistory.Current() < 0) return;
    TPageLocation here = CurrentLocation();
    TPageLocation entry = ParsePageLocation(FHistory[FHistory.Current()]);
    if (entry.SamePage(here)) FHistory.Put(FHistory.Current(), FormatPageLocation(here));
}

void TReaderNavigation::Move(int step) {
    if (step < 0 ? !FHistory.GoBackEnabled() : !FHistory.GoForwardEnabled()) return;
    // Keeps the current scroll position in the entry being left, so a later return comes back
    // there.
    RememberPosition();
    if (step < 0)
        FHistory.GoBack();
    else
        FHistory.GoForward();
    // FMoving silences PageShown and RememberPosition while the history's page is shown. TDone
    // clears it on the way out even if ShowLocation throws.
    FMoving = true;
    struct TDone {
        bool& f;
        ~TDone() { f = false; }
    } done{FMoving};
    ShowLocation(ParsePageLocation(FHistory[FHistory.Current()]));
    UpdateActions();
}

void TReaderNavigation::GoBack() {
    Move(-1);
}
void TReaderNavigation::GoForward() {
    Move(1);
}

void TReaderNavigation::UpdateActions() {
    if (mnuiBack) mnuiBack->setEnabled(FHistory.GoBackEnabled());
    if (mnuiForward) mnuiForward->setEnabled(FHistory.GoForwardEnabled());
}

void TReaderNavigation::StepZoom(int step) {
    // A step of 0 resets to zoom 0. Other steps are taken from the saved zoom, not from the
    // browser.
    SetZoom(step == 0 ? 0 : FState.Zoom + step);
}

void TReaderNavigation::SetZoom(int steps) {
    steps = std::clamp(steps, kMinZoom, kMaxZoom);
    // One text size for every reading view.
    FMain->Browser->SetZoom(steps);
    if (frmGloss) frmGloss->Browser->SetZoom(steps);
    if (frmSearch) frmSearch->Preview->SetZoom(steps);
    // Every reading view gets the clamped zoom, but the settings are written only when it changed.
    if (steps == FState.Zoom) return;
    FState.Zoom = steps;
    SaveState();
}

void TReaderNavigation::SaveState() {
    try {
        SaveReadingState(FState);
    } catch (const std::exception&) {
        // The size and place of the page are a convenience: a settings file
        // that cannot be written costs them, and the reader reads on.
    }
}

bool TReaderNavigation::RestoreLastPage() {
    TPageLocation l = ParsePageLocation(FState.LastPage);
    if (l.Page == TPageLocation::None) return false;
    bool shown = false;
    {
        // The scope ends at the closing brace, so EndJump records the restored page as one visit
        // before the result is returned.
        TJumpScope jump(this);
        shown = ShowLocation(l);
    }
    return shown;
}

void TReaderNavigation::SaveLastPage() {
    FState.LastPage = FormatPageLocation(CurrentLocation());
    // normalGeometry keeps the unmaximised place while the window is maximised. The maximised flag
    // is stored beside it.
    FState.Window = FormatRect(FMain->normalGeometry()).toStdString();
    FState.Maximised = FMain->isMaximized();
    FState.Splitters = FormatSizes({FMain->Splitter1->sizes(), FMain->splRight->sizes()}).toStdString();
    SaveState();
}

void TReaderNavigation::RestoreWindow() {
    QList<QRect> screens;
    // The primary screen comes first in the list, then the others, for PlaceOnScreens to clamp the
    // saved place against.
    if (QScreen* primary = QGuiApplication::primaryScreen()) screens << primary->availableGeometry();
    for (QScreen* s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen()) screens << s->availableGeometry();
    const QRect place = PlaceOnScreens(ParseRect(QString::fromStdString(FState.Window)), screens);
    if (!place.isNull()) FMain->setGeometry(place);
}

void TReaderNavigation::RestoreSplitters() {
    const QList<QList<int>> sizes = ParseSizes(QString::fromStdString(FState.Splitters));
    QSplitter* splitters[] = {FMain->Splitter1, FMain->splRight};
    // Saved sizes are applied only when both lists are present and each has one size per splitter
    // pane. Otherwise the splitters keep their layout.
    if (sizes.size() == 2)
        for (int i = 0; i < 2; ++i)
            if (sizes[i].size() == splitters[i]->count()) splitters[i]->setSizes(sizes[i]);
}

void TReaderNavigation::ShowSearch() {
    // The search window is set up on first use only, and it is not deleted when closed, so later
    // calls reuse it with the same callbacks.
    if (!frmSearch) {
        auto* w = new TfrmSearch(FMain, FMain->Scheme);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->SetModules(FMain->QuranModule.get(), FMain->Glossary.get());
        w->CollectSources = [this] {
            return CollectSearchSources(FMain->MainDocs.get(), FMain->Composer.get(), FMain->Stories.get(),
                                        FMain->QuranModule.get(), FMain->Glossary.get());
        };
        // The Arabic texts are read only when the index asks for them. Without the Arabic module
        // the list is empty.
        w->Index().SetArabicReader([this] {
            return FMain->ArabicModule ? ArabicVerseTexts(*FMain->ArabicModule)
                                       : std::vector<TArabicVerseText>{};
        });
        w->OpenPage = [this](const TSearchHit& hit) { OpenSearchHit(hit); };
        w->OpenGlossaryEntry = [this](const TSearchHit& hit) {
            // Fails when the glossary window is absent, the term index is out of range, or the
            // word cannot be shown.
            if (!frmGloss || !FMain->Glossary || hit.A < 0 || hit.A >= FMain->Glossary->Count()) return false;
            if (!frmGloss->ShowWord(FMain->Glossary->GetTerm(hit.A).Term, true)) return false;
            frmGloss->Browser->HighlightMatch(QString::fromUtf8(hit.HitText), 0, {}, HitTextList(hit));
            return true;
        };
    }
    // The highlight colour is refreshed from the settings applied now, on every call.
    frmSearch->SetHighlightColour(HighlightColour(FMain->AppliedSettings().ColorWordHL));
    frmSearch->ShowSearch();
}

void TReaderNavigation::OpenSearchHit(const TSearchHit& hit) {
    if (!FMain->MainDocs) return;
    const QString text = QString::fromUtf8(hit.HitText);
    {
        TJumpScope jump(this);
        // For a story hit, A is the prophet and B the subtopic, which limits the highlight to that
        // subtopic's anchor. An explicit Anchor is used instead when the hit has one. For a
        // document hit, A is both the document index and the tree index.
        if (hit.Kind == TSearchKind::Story && hit.A >= 1 && hit.A <= 29) {
            FMain->SelectProphet(hit.A);
            // A story found by the verse it quotes opens at that excerpt.
            if (!hit.Anchor.empty())
                FMain->Browser->PositionTo(hit.Anchor);
            else
                FMain->Browser->HighlightMatch(
                    text, hit.Occurrence, hit.B >= 0 ? "SUBTOPIC_" + std::to_string(hit.B) : std::string(),
                    HitTextList(hit));
        } else if (hit.Kind == TSearchKind::Document && hit.A >= 0 && hit.A < FMain->MainDocs->Count()) {
            FMain->SelectTreeIndex(hit.A);
            FMain->Browser->HighlightMatch(text, hit.Occurrence, {}, HitTextList(hit));
        } else {
            // Other hits return without raising the window. The jump scope still ends, as it does
            // for every path.
            return;
        }
    }
    // Raised after the scope has ended and the visit is recorded, so the main window comes before
    // the search window.
    FMain->raise();
    FMain->activateWindow();
}

bool TReaderNavigation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        auto* e = static_cast<QMouseEvent*>(event);
        // Only the back and forward buttons pressed over a widget of this window count. The press
        // is consumed so the widget does not see it as well, and the move runs at once under
        // Reported.
        if (w && w->window() == FMain &&
            (e->button() == Qt::BackButton || e->button() == Qt::ForwardButton)) {
            const int step = e->button() == Qt::BackButton ? -1 : 1;
            Reported([this, step] { Move(step); })();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
