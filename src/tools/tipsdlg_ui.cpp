// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/tipsdlg_ui.h"

#include "controls/look.h"

#include "app/prefs.h"
#include "controls/schemes.h"
#include "controls/vrnbutton.h"
#include "desktop/dialogs_ui.h"
#include "desktop/qtstrings_ui.h"
#include "shell/msgdlg_ui.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QScreen>

#include <chrono>
#include <random>

// Outside any namespace, as the resource initialiser needs.
static void InitToolsResources() {
    // Registers the "tools" resource bundle so that the ":/forms/..." path read below can be
    // opened.
    Q_INIT_RESOURCE(tools);
}

TfrmTipsDlg* frmTipsDlg = nullptr;

std::string TipsFormDescription() {
    InitToolsResources();
    QFile f(":/forms/tipsdlg.form");
    // When the resource cannot be opened, the description comes back empty.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

namespace {} // namespace

// Lays out a fixed 411×295 dialog by absolute geometry. From top to bottom: a black strip, the
// scheme title bar, the heading with a grey rule, the paper panel holding the tip, the start-up
// check box, and a charcoal button strip filling the last 39 pixels.
TfrmTipsDlg::TfrmTipsDlg(TepScheme* scheme, QWidget* parent) : QDialog(parent) {
    setObjectName("frmTipsDlg");
    setWindowTitle("Tips and Info!");
    // CustomizeWindowHint with only the title hint keeps the frame's title but drops its other
    // buttons, and the size cannot change.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::CustomizeWindowHint);
    setFixedSize(411, 295);
    FillBackground(this, Qt::black);

    pnlTop = new QWidget(this);
    pnlTop->setGeometry(0, 0, 411, 4);
    FillBackground(pnlTop, Qt::black);
    spnlName = new TepSchemePanel(this);
    spnlName->setGeometry(0, 4, 411, 16);
    spnlName->SetBorderWidth(6);
    if (scheme) spnlName->SetScheme(scheme);
    lblWinName = HeadingLabel(spnlName, "Software Tips and Information", {8, true, Qt::white});
    lblWinName->setGeometry(10, 0, 390, 16);

    lblHeading = HeadingLabel(this, "", {10, true, Qt::white});
    lblHeading->setGeometry(12, 31, 387, 20);
    Shape1 = new QWidget(this);
    Shape1->setGeometry(12, 53, 387, 1);
    FillBackground(Shape1, kGrey);

    Panel2 = new QWidget(this);
    Panel2->setGeometry(12, 60, 387, 164);
    FillBackground(Panel2, LookColour(kColourPaper));
    Label1 = HeadingLabel(Panel2, "Did you know?", {10, true, Qt::black});
    Label1->setGeometry(10, 8, 367, 18);
    lblMessage = HeadingLabel(Panel2, "", {10, false, Qt::black});
    lblMessage->setGeometry(10, 30, 367, 128);
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    chkStartUpTips = new QCheckBox("In Future, Show tips at startup", this);
    chkStartUpTips->setFont(ProgramFont(8));
    {
        // Through the palette: a style sheet colour would paint the tick white on white.
        QPalette pal = chkStartUpTips->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        chkStartUpTips->setPalette(pal);
    }
    chkStartUpTips->setGeometry(12, 230, 387, 20);
    // setChecked does not emit clicked, so this default saves no preference; only a user's click
    // reaches chkStartUpTipsClick.
    chkStartUpTips->setChecked(true);

    Panel1 = new QWidget(this);
    Panel1->setGeometry(0, 256, 411, 39);
    FillBackground(Panel1, LookColour(kColourCharcoal));
    btnPrev = new TVrnButton("<< Prev", Panel1);
    btnPrev->setGeometry(163, 8, 75, 24);
    btnNext = new TVrnButton("Next >>", Panel1);
    btnNext->setGeometry(244, 8, 75, 24);
    btnR3 = new TVrnButton("Close", Panel1);
    btnR3->setGeometry(325, 8, 75, 24);
    btnR3->SetModalResult(mrOk);
    for (TVrnButton* b : {btnPrev, btnNext, btnR3})
        b->setFont(ProgramFont(8));

    connect(btnPrev, &QPushButton::clicked, this, Reported([this] { btnPrevClick(); }));
    connect(btnNext, &QPushButton::clicked, this, Reported([this] { btnNextClick(); }));
    connect(chkStartUpTips, &QCheckBox::clicked, this, Reported([this] { chkStartUpTipsClick(); }));

    // The generator is reseeded from the steady clock on each call. The distribution gives
    // 0..count-1, for example 0..4 for five tips, so count must be positive, which ShuffleFirstTip
    // ensures.
    RandomIndex = [](int count) {
        static std::mt19937 generator;
        generator.seed(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
        return std::uniform_int_distribution<int>(0, count - 1)(generator);
    };
    // FormCreate loads the tips and sizes the navigator. Only the first dialog built becomes the
    // global frmTipsDlg.
    FormCreate();
    if (!frmTipsDlg) frmTipsDlg = this;
}

TfrmTipsDlg::~TfrmTipsDlg() {
    // Only the registered instance clears the global, so destroying another dialog leaves it in
    // place.
    if (frmTipsDlg == this) frmTipsDlg = nullptr;
}

void TfrmTipsDlg::FormCreate() {
    ReadTextStoreForm(TipsFormDescription(), "tsTips", tsTips);
    // The navigator spans exactly the loaded tips and gets the two callbacks that switch Prev and
    // Next on and off.
    FNavigator = TVrnNavPointer(tsTips.Storage().Count());
    FNavigator.SetButtons([this](bool on) { btnPrev->setEnabled(on); },
                          [this](bool on) { btnNext->setEnabled(on); });
}

void TfrmTipsDlg::ShowTips() {
    // Each showing picks a new first tip and rewinds to it. When the dialog is already open, it
    // only refreshes the text and returns, so no second modal loop starts.
    ShuffleFirstTip();
    ShowCurrentTip();
    if (isVisible()) return;
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    ExecModal(*this);
}

void TfrmTipsDlg::ShuffleFirstTip() {
    const int count = tsTips.Storage().Count();
    // With no tips there is nothing to swap, and the position is left as it was.
    if (count == 0) return;
    const int i = RandomIndex(count);
    // The random tip is swapped into slot 0 rather than jumped to, so Prev and Next still walk
    // every tip from position 0. With five tips and i = 3, tips 0 and 3 trade places; i = 0 keeps
    // the order. The swap stays in the store between showings.
    if (i > 0 && i < count) tsTips.Storage().Swap(0, i);
    FNavigator.SetPosition(0);
}

void TfrmTipsDlg::ShowCurrentTip() {
    const int p = FNavigator.Position();
    // Nothing is shown for an empty store or for a position outside it.
    if (p < 0 || p >= tsTips.Storage().Count()) return;
    const TTextStoreItem& tip = tsTips.Storage().Items(p);
    lblHeading->setText(FromAnsi("\"" + tip.Title + "\""));
    lblMessage->setText(FromAnsiLines(tip.Text));
}

void TfrmTipsDlg::btnPrevClick() {
    FNavigator.GoBack();
    ShowCurrentTip();
}

void TfrmTipsDlg::btnNextClick() {
    FNavigator.GoForward();
    ShowCurrentTip();
}

void TfrmTipsDlg::chkStartUpTipsClick() {
    // The preference is saved on each click, not when the dialog closes.
    StoredPrefs().StartUpTips = chkStartUpTips->isChecked();
    SaveSettings();
}
