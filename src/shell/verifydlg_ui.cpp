// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/verifydlg_ui.h"

#include "controls/look.h"

#include "controls/schemes.h"
#include "controls/vrnbutton.h"
#include "desktop/desktop_ui.h"
#include "desktop/dialogs_ui.h"
#include "desktop/qtstrings_ui.h"
#include "platform/uihooks.h"
#include "shell/msgdlg_ui.h"
#include "storage/verification.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <QScreen>
#include <algorithm>

// Shows a fixed-size black dialog that lists each module of a verification manager with a
// hand-drawn tick box, and runs their checks when the reader presses Verify Now or, through a
// single-shot timer, soon after the dialog opens. VerifyAll walks the modules by index, ticking
// each line that passes, while the busy flag disables both buttons and makes closeEvent and done
// refuse to close. The first dialog constructed registers itself in frmVerifydlg and routes the
// ShowVerifyItemText hook to its status label, and only that dialog clears both again when
// destroyed.
TfrmVerifydlg* frmVerifydlg = nullptr;

namespace {
// Status shown before any run; ShowVerify restores it every time it is called.
const char* const kFirstStatus = "Click on \"Verify Now\" to start...";

// The list is disabled so that the reader cannot tick it, and a disabled
// check box comes out black on black: every line gets a silver box of its
// own, with a white tick once its module has passed.
class TCheckLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws everything itself without calling the base paint, so the style's own check box and
    // selection highlight never appear: a black row, an outlined box, a tick only for Qt::Checked,
    // and white text.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QRect r = opt.rect;
        // For a 20-pixel row at y = 100 the box top is 100 + (20 - 13) / 2 = 103, so the box spans
        // rows 103 to 115.
        const QRect box(r.left() + 3, r.top() + (r.height() - kBox) / 2, kBox, kBox);
        p->save();
        p->fillRect(r, Qt::black);
        p->setPen(QColor(0xC0, 0xC0, 0xC0));
        p->setBrush(Qt::NoBrush);
        p->drawRect(box.adjusted(0, 0, -1, -1));
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked) {
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(QPen(Qt::white, 2));
            const QPointF tick[3] = {QPointF(box.left() + 3, box.center().y()),
                                     QPointF(box.left() + 5.5, box.bottom() - 3),
                                     QPointF(box.right() - 2.5, box.top() + 3)};
            p->drawPolyline(tick, 3);
            p->setRenderHint(QPainter::Antialiasing, false);
        }
        p->setFont(opt.font);
        p->setPen(Qt::white);
        p->drawText(QRect(box.right() + 7, r.top(), r.right() - box.right() - 7, r.height()),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, opt.text);
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        return {s.width(), std::max(s.height(), kBox + 4)};
    }

private:
    static constexpr int kBox = 13;
};
} // namespace

TfrmVerifydlg::TfrmVerifydlg(QWidget* parent, TepScheme* scheme, TVerificationManager* manager)
    : QDialog(parent), FManager(manager ? manager : &VerificationManager()) {
    setWindowTitle(QStringLiteral("Anti-Tamper"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    PaintBlack(this);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, Qt::white);
    setPalette(pal);
    setFixedSize(360, 268);

    spnlName = new TepSchemePanel(this);
    spnlName->setGeometry(0, 0, 360, 30);
    if (scheme) spnlName->SetScheme(scheme);
    lblWinName = new QLabel(QStringLiteral("Verifies All Ostravel Software Components"), spnlName);
    lblWinName->setFont(ProgramFont(10, true));
    lblWinName->setGeometry(12, 5, 340, 20);

    chklbxVerify = new QListWidget(this);
    chklbxVerify->setAccessibleName("Software components");
    chklbxVerify->setGeometry(12, 42, 336, 150);
    chklbxVerify->setFont(ProgramFont(8));
    chklbxVerify->setEnabled(false);
    chklbxVerify->setItemDelegate(new TCheckLineDelegate(chklbxVerify));
    // Disabled, but as legible as the rest of the dialog.
    QPalette lp = chklbxVerify->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        lp.setColor(group, QPalette::Base, Qt::black);
        lp.setColor(group, QPalette::Text, Qt::white);
    }
    chklbxVerify->setPalette(lp);

    lblItem_ID = new QLabel(QString::fromLatin1(kFirstStatus), this);
    lblItem_ID->setFont(ProgramFont(8));
    lblItem_ID->setGeometry(12, 198, 336, 20);
    SetTextColour(lblItem_ID, kSilver);

    btnVerify = new TVrnButton(QStringLiteral("Verify Now"), this);
    btnVerify->setGeometry(192, 230, 75, 25);
    btnOK = new TVrnButton(QStringLiteral("OK"), this);
    btnOK->setGeometry(273, 230, 75, 25);
    btnOK->SetModalResult(1);
    connect(btnVerify, &QPushButton::clicked, this, Reported([this] { btnVerifyClick(); }));

    // Runs only after ExecModal has entered its loop, once the dialog is on screen; AutoVerify
    // starts it.
    tmrVerify.setInterval(500);
    tmrVerify.setSingleShot(true);
    tmrVerify.setTimerType(Qt::PreciseTimer);
    connect(&tmrVerify, &QTimer::timeout, this, Reported([this] { tmrVerifyTimer(); }));

    // The program's dialog shows the signatures modules compute while it exists.
    if (!frmVerifydlg) {
        frmVerifydlg = this;
        UiHooks().ShowVerifyItemText = [this](const std::string& text) { ShowItemText(text); };
    }
}

TfrmVerifydlg::~TfrmVerifydlg() {
    if (frmVerifydlg == this) {
        frmVerifydlg = nullptr;
        UiHooks().ShowVerifyItemText = nullptr;
    }
}

void TfrmVerifydlg::SetScheme(TepScheme* scheme) {
    spnlName->SetScheme(scheme);
}

// Refills every line unticked from the manager's current names; VerifyAll calls it first, so row i
// matches module i at the start of a run.
void TfrmVerifydlg::FillList() {
    TStringList names;
    FManager->FillList(names);
    chklbxVerify->clear();
    for (const auto& n : names) {
        auto* item = new QListWidgetItem(FromAnsi(n), chklbxVerify);
        item->setCheckState(Qt::Unchecked);
    }
}

// Always resets the status, list and busy state; an already visible dialog stops there, otherwise
// it is centred and shown modally, so the call returns only after the dialog closes.
void TfrmVerifydlg::ShowVerify() {
    lblItem_ID->setText(QString::fromLatin1(kFirstStatus));
    FillList();
    SetBusy(false);
    if (isVisible()) return;
    // For a 1920 by 1040 area at the origin the centre is (959, 519) and rect().center() is (179,
    // 133), giving a top-left of (780, 386).
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    ExecModal(*this);
}

// The timer must start before ShowVerify, because ExecModal blocks; its timeout then fires inside
// the modal loop, and VerifyAll closes the dialog through done(1).
void TfrmVerifydlg::AutoVerify() {
    AutoClose = true;
    tmrVerify.start();
    ShowVerify();
}

void TfrmVerifydlg::SetBusy(bool busy) {
    FBusy = busy;
    btnOK->setEnabled(!busy);
    btnVerify->setEnabled(!busy);
}

void TfrmVerifydlg::ShowItemText(const std::string& text) {
    lblItem_ID->setText(FromAnsi(text));
    PumpMessages();
}

void TfrmVerifydlg::VerifyAll() {
    FillList();
    SetBusy(true);
    repaint();
    bool allPassed = true;
    // Modules are looked up by position: a run may outlast a window that
    // unregisters its module, and the list may not hold a stale reference.
    for (std::size_t i = 0; i < FManager->Count(); ++i) {
        const bool ok = FManager->Module(i).Verify();
        PauseResponsive(kModulePauseMs);
        if (ok) {
            // item() returns null for a module added after FillList, so such a module is verified
            // but has no line to tick.
            if (QListWidgetItem* item = chklbxVerify->item(int(i))) item->setCheckState(Qt::Checked);
        } else {
            allPassed = false;
        }
    }
    if (allPassed) lblItem_ID->setText(QStringLiteral("Verification Complete - Passed."));
    if (AutoClose) {
        // FBusy is cleared without SetBusy, so the buttons stay disabled while done(1), which
        // refuses while busy, closes the dialog.
        FBusy = false;
        done(1);
    } else {
        SetBusy(false);
    }
}

void TfrmVerifydlg::btnVerifyClick() {
    SetBusy(true);
    VerifyAll();
    SetBusy(false);
}

void TfrmVerifydlg::tmrVerifyTimer() {
    tmrVerify.stop();
    VerifyAll();
}

void TfrmVerifydlg::closeEvent(QCloseEvent* e) {
    // A run in progress cannot be walked away from.
    if (FBusy) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Every close request ends here: ignored while busy, otherwise AutoClose and the timer are reset
// so a later ShowVerify neither closes itself nor starts a pending run.
void TfrmVerifydlg::done(int result) {
    if (FBusy) return;
    AutoClose = false;
    tmrVerify.stop();
    QDialog::done(result);
}
