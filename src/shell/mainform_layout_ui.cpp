// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/mainform_layout_ui.h"

#include "app/appbase.h"
#include "controls/look.h"
#include "controls/schemes.h"
#include "controls/vrnbutton.h"
#include "controls/vrnhtml.h"
#include "controls/vrntreeview.h"
#include "controls/vrnurllabel.h"
#include "desktop/dialogs_ui.h"
#include "desktop/pictures_ui.h"
#include "desktop/qtstrings_ui.h"
#include "shell/aboutdlg_ui.h"
#include "shell/mainform_ui.h"
#include "shell/windowplace_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// The window's starting size and, through MinimumOnScreen, the base of the minimum it asks for.
const QSize kMainWindowMinimum(880, 670);

// A picture label that reports clicks.
class TClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Left unset, clicks are ignored.
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Fires only for a left-button release inside the label, so a press dragged off it does
        // nothing; the base handler runs in every case.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick) OnClick();
        QLabel::mouseReleaseEvent(e);
    }
};

TVrnTreeView* MakeTree(QWidget* parent) {
    auto* t = new TVrnTreeView(parent);
    t->setHeaderHidden(true);
    t->setIndentation(19);
    t->setFont(ProgramFont(8));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette pal = t->palette();
    pal.setColor(QPalette::Base, LookColour(kColourLightGrey));
    pal.setColor(QPalette::Text, Qt::black);
    // Disabled text stays black, so a disabled tree is not greyed.
    pal.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    t->setPalette(pal);
    t->setFocusPolicy(Qt::StrongFocus);
    return t;
}

QVBoxLayout* Column(QWidget* w, int spacing = 0) {
    auto* l = new QVBoxLayout(w);
    // No margins and the given spacing; with a null widget, as in BuildTopStrip, the layout is
    // meant to be nested with addLayout.
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return l;
}

// Calligraphy, product lines, the maker's address.
QWidget* BuildTopStrip(TfrmMain& w, QWidget* central) {
    w.pnlTop = BlackPanel(central, 43);
    auto* top = new QHBoxLayout(w.pnlTop);
    top->setContentsMargins(6, 1, 6, 1);
    w.imgBismillah1 = new QLabel(w.pnlTop);
    w.imgBismillah1->setPixmap(QPixmap::fromImage(Artwork("Bismillah1.png")));
    w.imgBismillah1->setFixedSize(50, 35);
    top->addWidget(w.imgBismillah1);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    w.Label1 = HeadingLabel(w.pnlTop, "THE STORIES OF THE PROPHETS - A SAMPLE EDITION FOR HALVORA");
    w.Label4 = HeadingLabel(w.pnlTop,
                            "Software by the Halvora developers - stories written for this edition "
                            "- Qur'an verses from the Saheeh International translation",
                            {7, false, kSilver});
    lines->addWidget(w.Label1);
    lines->addWidget(w.Label4);
    // Stretch 1 lets the text lines take the spare width and push the right column to the edge.
    top->addLayout(lines, 1);
    auto* right = Column(nullptr);
    auto* bism2 = new TClickLabel(w.pnlTop);
    w.imgBismillah2 = bism2;
    bism2->setPixmap(QPixmap::fromImage(Artwork("Bismillah2.png")));
    bism2->setFixedSize(121, 24);
    bism2->setCursor(Qt::PointingHandCursor);
    bism2->setToolTip("About Halvora");
    // Does nothing when no about dialog exists; otherwise runs it modally through ExecModal.
    bism2->OnClick = Reported([] {
        if (frmAboutDlg) ExecModal(*frmAboutDlg);
    });
    w.lblURLTarnwick = new TVrnURLLabel(w.pnlTop);
    w.lblURLTarnwick->SetURL("halvora.example.org");
    w.lblURLTarnwick->setText("halvora.example.org");
    QFont f = ProgramFont(7);
    w.lblURLTarnwick->SetNormalFont({f, kSilver});
    f.setUnderline(true);
    w.lblURLTarnwick->SetHighlightFont({f, Qt::white});
    w.lblURLTarnwick->setFixedHeight(14);
    // Both right-aligned, so the picture and the address line up at the window's right edge.
    right->addWidget(bism2, 0, Qt::AlignRight);
    right->addWidget(w.lblURLTarnwick, 0, Qt::AlignRight);
    top->addLayout(right);
    return w.pnlTop;
}

// The prophets tree under its title, the bookmark buttons below.
QWidget* BuildProphetsPane(TfrmMain& w, QWidget* parent) {
    QWidget* pnlLeft = BlackPanel(parent);
    auto* left = Column(pnlLeft);
    w.spnlTitle = new TepSchemePanel(pnlLeft);
    // The panel takes the shared scheme, which BuildMainWindowLayout creates before this pane is
    // built.
    w.spnlTitle->SetScheme(w.Scheme);
    w.spnlTitle->SetCaption("Almighty Allah's Prophets");
    w.spnlTitle->setFixedHeight(24);
    // The panel paints its wallpaper; the caption is a label over it.
    auto* caption = HeadingLabel(w.spnlTitle, "Almighty Allah's Prophets");
    auto* l = new QHBoxLayout(w.spnlTitle);
    l->setContentsMargins(6, 0, 6, 0);
    l->addWidget(caption, 0, Qt::AlignCenter);
    left->addWidget(w.spnlTitle);
    w.trvProphets = MakeTree(pnlLeft);
    w.trvProphets->setAccessibleName("Almighty Allah's Prophets");
    // Stretch 1 gives the tree all the height between the title and the buttons.
    left->addWidget(w.trvProphets, 1);
    w.pnlNav = BlackPanel(pnlLeft, 30);
    auto* nav = new QHBoxLayout(w.pnlNav);
    nav->setContentsMargins(2, 3, 2, 3);
    w.VrnButton3 = new TVrnButton("Bookmarks", w.pnlNav);
    w.VrnButton3->setToolTip("View your Bookmark collection.");
    w.VrnButton3->setFixedSize(100, 24);
    w.btnAddBookmark = new TVrnButton("B+", w.pnlNav);
    w.btnAddBookmark->setToolTip("Add Bookmark.");
    w.btnAddBookmark->setFixedSize(34, 24);
    nav->addWidget(w.VrnButton3);
    nav->addWidget(w.btnAddBookmark);
    nav->addStretch(1);
    left->addWidget(w.pnlNav);
    // Together with setChildrenCollapsible(false) on Splitter1, this keeps the pane at least 160
    // pixels wide.
    pnlLeft->setMinimumWidth(160);
    return pnlLeft;
}

// The page's banner strip, the page, and the outline under it.
QWidget* BuildPagePane(TfrmMain& w, QWidget* parent) {
    QWidget* pnlRight = new QWidget(parent);
    FillBackground(pnlRight, LookColour(kColourPaper));
    auto* rightLayout = Column(pnlRight);
    w.spnlName = new TepSchemePanel(pnlRight);
    w.spnlName->SetScheme(w.Scheme);
    w.spnlName->setFixedHeight(40);
    auto* nameLayout = Column(w.spnlName);
    nameLayout->setContentsMargins(10, 3, 10, 3);
    // The first line is 10 point, the second keeps the label default.
    w.lblChapter = HeadingLabel(w.spnlName, "", {10});
    w.lblChapter2 = HeadingLabel(w.spnlName, "");
    nameLayout->addWidget(w.lblChapter);
    nameLayout->addWidget(w.lblChapter2);
    rightLayout->addWidget(w.spnlName);

    w.splRight = new QSplitter(Qt::Vertical, pnlRight);
    w.splRight->setHandleWidth(8);
    // Neither the page nor the outline can be dragged down to nothing.
    w.splRight->setChildrenCollapsible(false);
    w.splRight->setStyleSheet("QSplitter::handle { background: black; }");
    w.Browser = new TVrnHTML(w.splRight);
    w.Browser->setFrameShape(QFrame::StyledPanel);
    w.Browser->document()->setDefaultFont(ProgramFont(10));
    w.pnlOutline = BlackPanel(w.splRight);
    auto* outline = Column(w.pnlOutline);
    w.trvOutlineTopical = MakeTree(w.pnlOutline);
    w.trvOutlineTopical->setAccessibleName("Outline: topics");
    w.trvOutlineComposite = MakeTree(w.pnlOutline);
    w.trvOutlineComposite->setAccessibleName("Outline: topics and Qur'an references");
    outline->addWidget(w.trvOutlineTopical);
    outline->addWidget(w.trvOutlineComposite);
    w.splRight->addWidget(w.Browser);
    w.splRight->addWidget(w.pnlOutline);
    // Extra height goes to the page, not the outline.
    w.splRight->setStretchFactor(0, 1);
    // Starting split of 400 to 105 between the page and the outline.
    w.splRight->setSizes({400, 105});
    rightLayout->addWidget(w.splRight, 1);
    // A 6-pixel black strip under the splitter.
    rightLayout->addWidget(BlackPanel(pnlRight, 6));
    return pnlRight;
}

QRadioButton* OutlineRadio(QWidget* parent, const QString& text, const QString& hint) {
    auto* rb = new QRadioButton(text, parent);
    rb->setFont(ProgramFont(8, true));
    // Through the palette, not a style sheet: a style sheet colour would also
    // paint the checked dot white on the white indicator.
    QPalette pal = rb->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    // Disabled radios show grey text.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, kGrey);
    rb->setPalette(pal);
    rb->setCursor(Qt::PointingHandCursor);
    rb->setToolTip(hint);
    return rb;
}

// The outline options.
QWidget* BuildOutlineDock(TfrmMain& w, QWidget* central) {
    w.pnlDock = BlackPanel(central, 21);
    auto* dock = new QHBoxLayout(w.pnlDock);
    dock->setContentsMargins(8, 0, 8, 0);
    w.Label6 = HeadingLabel(w.pnlDock, "Display Outline:");
    dock->addWidget(w.Label6);
    w.rbOutlineComposite = OutlineRadio(w.pnlDock, "Topics and Qur'an References",
                                        "Display an Outline window for this Prophet's story\ncontaining "
                                        "Topics and Qur'an references.");
    w.rbOutlineTopical = OutlineRadio(w.pnlDock, "Topical List Only",
                                      "Display an Outline window for this Prophet's "
                                      "story\ncontaining a list of Topics only.");
    w.rbOutlineNone = OutlineRadio(w.pnlDock, "None", "Hide the Outline window for this Prophet's story.");
    // Composite is checked by default; the three radios share pnlDock as parent, so Qt's automatic
    // exclusivity makes them one group.
    w.rbOutlineComposite->setChecked(true);
    dock->addWidget(w.rbOutlineComposite);
    dock->addWidget(w.rbOutlineTopical);
    dock->addWidget(w.rbOutlineNone);
    dock->addStretch(1);
    return w.pnlDock;
}

// The busy icon, then the page's status text.
void BuildStatusBar(TfrmMain& w) {
    // Created on the window; addWidget below moves both labels into the status bar.
    w.StatusIconPanel = new QLabel(&w);
    w.StatusIconPanel->setFixedWidth(18);
    w.StatusTextPanel = new QLabel(&w);
    w.statusBar()->addWidget(w.StatusIconPanel);
    // Stretch 1: the text takes all the width after the 18-pixel icon.
    w.statusBar()->addWidget(w.StatusTextPanel, 1);
    w.statusBar()->setStyleSheet("QStatusBar { background: black; color: white; } QLabel { color: white; }");
}

} // namespace

void FitMinimumToScreen(TfrmMain& w) {
    QScreen* screen = w.screen();
    // No screen yet means nothing to fit.
    if (!screen) return;
    // The frame needs room too (known once the window shows): the client
    // area gives way by the frame's size.
    const QSize frame = w.frameGeometry().size() - w.geometry().size();
    const QRect available = screen->availableGeometry().adjusted(0, 0, -frame.width(), -frame.height());
    // The minimum comes from kMainWindowMinimum limited by the available area.
    w.setMinimumSize(MinimumOnScreen(kMainWindowMinimum, available));
    // boundedTo keeps the smaller of each dimension, so only the side that is too large shrinks.
    if (w.width() > available.width() || w.height() > available.height())
        w.resize(w.size().boundedTo(available.size()));
    // And it lies on the screen.
    const QRect outer = w.frameGeometry();
    const QRect whole = screen->availableGeometry();
    // Moves only when part of the frame lies outside the available area.
    if (!whole.contains(outer))
        w.move(
            std::clamp(outer.left(), whole.left(), std::max(whole.left(), whole.right() - outer.width() + 1)),
            std::clamp(outer.top(), whole.top(), std::max(whole.top(), whole.bottom() - outer.height() + 1)));
}

void BuildMainWindowLayout(TfrmMain& w) {
    w.setWindowTitle(QString("%1 %2").arg(kAppName, kAppVersion));
    // Resized to the minimum first; FitMinimumToScreen may then shrink and move it onto the
    // screen.
    w.resize(kMainWindowMinimum);
    FitMinimumToScreen(w);
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, Qt::black);
    w.setPalette(pal);

    // The store and scheme come before the panes, because the panels in BuildProphetsPane and
    // BuildPagePane take w.Scheme.
    w.SchemeStore = new TepSchemeStore(&w);
    w.SchemeStore->SetSmBorder(Artwork("SmBorder.png"));
    w.Scheme = new TepScheme(&w);
    w.Scheme->SetSchemeStore(w.SchemeStore);

    QWidget* central = BlackPanel(&w);
    auto* outer = Column(central);
    outer->addWidget(BuildTopStrip(w, central));
    auto* shape1 = new QWidget(central);
    shape1->setFixedHeight(1);
    shape1->setStyleSheet("background: white;");
    outer->addWidget(shape1);

    w.spnlMain = new TepSchemePanel(central);
    w.spnlMain->SetScheme(w.Scheme);
    // Border width 4 and the layout's 4-pixel margins below keep the contents inside the painted
    // border.
    w.spnlMain->SetBorderWidth(4);
    auto* mainLayout = Column(w.spnlMain);
    mainLayout->setContentsMargins(4, 4, 4, 4);
    QWidget* panel1 = BlackPanel(w.spnlMain);
    mainLayout->addWidget(panel1);
    w.Splitter1 = new QSplitter(Qt::Horizontal, panel1);
    w.Splitter1->setHandleWidth(7);
    w.Splitter1->setChildrenCollapsible(false);
    Column(panel1)->addWidget(w.Splitter1);
    // Index 0 is the prophets pane and index 1 the page pane; the stretch factor on index 1 gives
    // extra width to the page.
    w.Splitter1->addWidget(BuildProphetsPane(w, w.Splitter1));
    w.Splitter1->addWidget(BuildPagePane(w, w.Splitter1));
    w.Splitter1->setStretchFactor(1, 1);
    // Starting widths of 248 and 600.
    w.Splitter1->setSizes({248, 600});
    outer->addWidget(w.spnlMain, 1);
    outer->addWidget(BuildOutlineDock(w, central));
    w.setCentralWidget(central);
    // Built after the central widget; statusBar() creates the bar on first use.
    BuildStatusBar(w);
}
