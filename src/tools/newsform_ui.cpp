// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/newsform_ui.h"

#include "controls/look.h"

#include "controls/controlutils.h"
#include "controls/keys.h"
#include "controls/schemes.h"
#include "controls/vrnbutton.h"
#include "controls/vrntreeview.h"
#include "desktop/pictures_ui.h"
#include "desktop/qtstrings_ui.h"
#include "platform/uihooks.h"
#include "shell/msgdlg_ui.h"
#include "util/fileutils.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

// Set by the first TfrmNews constructed and cleared only by that same instance's destructor. A
// second instance leaves it pointing at the first.
TfrmNews* frmNews = nullptr;

namespace {

// In milliseconds: 300000 ms is five minutes between automatic updates.
constexpr int kNewsUpdateInterval = 300000;
// Each tree item keeps its node's Data value under this role, and trvNewsClick reads it back from
// the same role.
constexpr int kDataRole = Qt::UserRole;

// Loads the artwork named from the index, so index 2 gives "News2.png". For the two excluded
// WindowsKind values it returns an empty icon, and the items then show text only.
QIcon NewsIcon(int index) {
    if (WindowsKind() == 1 || WindowsKind() == 4) return {};
    return QIcon(QPixmap::fromImage(Artwork(QString("News%1.png").arg(index))));
}

} // namespace

// The initialiser creates the manager before the body runs, so Manager() and btnUpdateClick always
// have one. The layout stacks, top to bottom: a 4-pixel black strip, the caption panel, the
// 40-pixel tool bar, the tree and the status bar. The tree alone takes spare height (stretch 1).
TfrmNews::TfrmNews(QWidget* parent)
    : QWidget(parent, Qt::Window), FManager(std::make_unique<TNewsManager>()) {
    setObjectName("frmNews");
    if (!frmNews) frmNews = this;
    setWindowTitle("Tarnwick Direct");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(440, 280);
    setMinimumSize(440, 280);
    FillBackground(this, Qt::black);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BlackPanel(this, 4));

    spnlName = new TepSchemePanel(this);
    spnlName->setFixedHeight(16);
    {
        auto* caption = new QLabel("Tarnwick Direct - Latest Project and Software Updates News", spnlName);
        caption->setFont(ProgramFont(8, true));
        caption->setStyleSheet("color: white; background: transparent;");
        auto* l = new QHBoxLayout(spnlName);
        l->setContentsMargins(6, 0, 6, 0);
        l->addWidget(caption);
    }
    layout->addWidget(spnlName);

    QWidget* pnlTools = BlackPanel(this, 40);
    auto* tools = new QHBoxLayout(pnlTools);
    tools->setContentsMargins(8, 8, 8, 8);
    tools->setSpacing(12);
    btnUpdate = new TVrnButton("Update", pnlTools);
    btnUpdate->setFixedSize(75, 24);
    btnUpdate->setToolTip("Fetch the latest news now.");
    chkStartUp = new QCheckBox("In Future, Show News at startup, if connection found", pnlTools);
    chkStartUp->setFont(ProgramFont(8));
    {
        // Through the palette: a style sheet colour would also paint the tick white on white.
        SetTextColour(chkStartUp, Qt::white);
    }
    chkStartUp->setCursor(Qt::PointingHandCursor);
    tools->addWidget(btnUpdate);
    // Stretch 1 gives the check box the bar's spare width, so the button keeps its fixed 75
    // pixels.
    tools->addWidget(chkStartUp, 1);
    layout->addWidget(pnlTools);

    trvNews = new TVrnTreeView(this);
    trvNews->setAccessibleName("Project news");
    trvNews->setHeaderHidden(true);
    trvNews->setIndentation(19);
    trvNews->setIconSize(QSize(16, 16));
    trvNews->setFont(ProgramFont(8));
    trvNews->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PaintList(trvNews);
    trvNews->SetHotTrackColor(Qt::green);
    layout->addWidget(trvNews, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setFont(ProgramFont(8));
    StatusBar->setStyleSheet("QStatusBar { background: black; color: white; }");
    layout->addWidget(StatusBar);

    tmrNewsUpdate.setInterval(kNewsUpdateInterval);
    // The timer and the button run the same handler, each wrapped by Reported.
    connect(&tmrNewsUpdate, &QTimer::timeout, this, Reported([this] { btnUpdateClick(); }));
    connect(btnUpdate, &QPushButton::clicked, this, Reported([this] { btnUpdateClick(); }));
    // clicked fires on the user's action but not on setChecked. So SetShowAtStartUp and showEvent,
    // which use setChecked, never raise OnStartUpChange.
    connect(chkStartUp, &QCheckBox::clicked, this, Reported([this](bool on) {
                ShowAtStartUp = on;
                if (OnStartUpChange) OnStartUpChange(on);
            }));
    // A click opens an entry, and so does Enter; a double click is a click
    // that opens it once.
    connect(trvNews, &QTreeWidget::itemClicked, this, Reported([this] { trvNewsClick(); }));
    // The filter lets eventFilter see key presses before the tree handles them.
    trvNews->installEventFilter(this);
    CloseOnEscape(this);
    // Updates run every five minutes from creation until the window is first closed.
    tmrNewsUpdate.start();
}

TfrmNews::~TfrmNews() {
    tmrNewsUpdate.stop();
    if (frmNews == this) frmNews = nullptr;
}

// The server string is copied, then probed through RunWhileResponsive. If the probe fails, the
// window stays hidden and no update runs.
void TfrmNews::ShowIfConnected() {
    bool reachable = false;
    std::string server = Server;
    RunWhileResponsive([&] { reachable = NewsServerReachable(server); });
    if (!reachable) return;
    show();
    raise();
    // The first update runs only once the window is visible and raised.
    btnUpdateClick();
}

void TfrmNews::ApplyHotTrackColor(const QColor& colour) {
    trvNews->SetHotTrackColor(colour);
}

void TfrmNews::ApplyScheme(TepScheme* scheme) {
    spnlName->SetScheme(scheme);
    spnlName->update();
    // update() only schedules a paint, while repaint() paints at once, so the new scheme shows
    // before this returns.
    spnlName->repaint();
}

void TfrmNews::btnUpdateClick() {
    // A timer tick while an update waits for the server is the same update.
    if (FUpdating) return;
    // FUpdating is cleared only at the very end. Until then, both this flag and the disabled
    // button block a second run.
    FUpdating = true;
    btnUpdate->setEnabled(false);
    StatusBar->showMessage("Connecting to Tarnwick Server");
    // closeEvent stops the timer, so a manual update or ShowIfConnected restarts the five-minute
    // cycle here.
    if (!tmrNewsUpdate.isActive()) tmrNewsUpdate.start();
    // The requests run on a copy, so a click on the tree meanwhile sees a whole state.
    TNewsManager work = *FManager;
    std::string server = Server;
    try {
        RunWhileResponsive([&] {
            work.RequestNews(server + kNewsPath, 3);
            work.RequestSites(server + kSitesPath);
        });
    } catch (...) {
        work.Connected = false;
        work.ServerBusy = false;
    }
    *FManager = std::move(work);
    FillTree();
    StatusBar->clearMessage();
    btnUpdate->setEnabled(true);
    FUpdating = false;
}

// The specs come in order, and Parent is either negative (top level) or the index of an earlier
// spec. items holds each created item at its spec's index so a child can find its parent. For
// example, Parents [-1, 0, 0] give one root with two children.
void TfrmNews::FillTree() {
    // The blocker keeps the tree from emitting signals while it is cleared and rebuilt.
    QSignalBlocker block(trvNews);
    trvNews->clear();
    std::vector<QTreeWidgetItem*> items;
    for (const TTreeNodeSpec& n : FManager->FillTree()) {
        QTreeWidgetItem* item = n.Parent < 0 ? new QTreeWidgetItem(trvNews)
                                             : new QTreeWidgetItem(items[static_cast<size_t>(n.Parent)]);
        item->setText(0, FromAnsi(n.Text));
        item->setData(0, kDataRole, n.Data);
        item->setIcon(0, NewsIcon(n.ImageIndex));
        items.push_back(item);
    }
    // The whole tree is expanded, then scrolled back to its first line.
    trvNews->expandAll();
    ScrollToTop(trvNews);
}

void TfrmNews::trvNewsClick() {
    QTreeWidgetItem* node = trvNews->currentItem();
    if (!node) return;
    const int32_t nodeData = node->data(0, kDataRole).toInt();
    // Data 0 means the node opens nothing. Other values go to the manager with the node's text
    // converted back to ANSI.
    if (nodeData == 0) return;
    FManager->OpenNode(nodeData, ToAnsi(node->text(0)));
}

bool TfrmNews::eventFilter(QObject* watched, QEvent* e) {
    if (watched == trvNews && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Both the main Return key and the keypad Enter open the current node. Returning true
        // stops the tree from handling the key as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Reported([this] { trvNewsClick(); })();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TfrmNews::SetShowAtStartUp(bool on) {
    ShowAtStartUp = on;
    // Uses setChecked, which does not emit clicked, so this change is not echoed back through
    // OnStartUpChange.
    chkStartUp->setChecked(on);
}

void TfrmNews::showEvent(QShowEvent* e) {
    // Each showing re-syncs the box with ShowAtStartUp, in case the field was assigned directly.
    chkStartUp->setChecked(ShowAtStartUp);
    QWidget::showEvent(e);
}

void TfrmNews::closeEvent(QCloseEvent* e) {
    // Stops automatic updates while the window is closed; the next btnUpdateClick starts them
    // again.
    tmrNewsUpdate.stop();
    QWidget::closeEvent(e);
}
