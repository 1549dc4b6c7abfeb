// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/msgdlg_ui.h"

#include "controls/look.h"

#include "app/appbase.h"
#include "controls/vrnbutton.h"
#include "desktop/desktop_ui.h"
#include "desktop/pictures_ui.h"
#include "desktop/qtstrings_ui.h"
#include "platform/uihooks.h"
#include "storage/verification.h"
#include "util/strutils.h"

#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <QTimer>
#include <algorithm>

#include <exception>

namespace {

// kClientWidth is the dialog's fixed inside width and kStripWidth is the width of the button strip
// on its right. FitHeight always resets the width to kClientWidth, and resizeEvent lays the labels
// out from how far the width differs from it.
constexpr int kClientWidth = 442;
constexpr int kStripWidth = 89;

struct TKindLook {
    const char* Caption;
    uint32_t Colour; // blue-green-red
};
// Indexed by the kind argument. ShowMsgDlg reads it only for kinds 0 to 4, taking the window
// caption and the heading colour, which it converts through ColorFromRef.
const TKindLook kKinds[5] = {
    {" Warning!", 65535},
    {" Error!", 4227327},
    {" Information!", 16756059},
    {" Confirmation!", 65280},
    {"  Severe/Critical Error!", 255},
};

struct TButtonSpec {
    const char* Caption;
    int Result;
};
struct TButtonSet {
    uint16_t Flags;
    TButtonSpec Buttons[3]; // null caption: hidden
};
// ShowMsgDlg applies only the set whose Flags equal the buttons argument exactly. Its three specs
// go to btnR1, btnR2 and btnR3 from the top down, and a spec with a null caption hides its button.
const TButtonSet kSets[5] = {
    {mbOKOnly, {{"OK", mrOk}, {nullptr, 0}, {nullptr, 0}}},
    {mbYesNoCancel, {{"Yes", mrYes}, {"No", mrNo}, {"Cancel", mrCancel}}},
    {mbYesNo, {{"Yes", mrYes}, {"No", mrNo}, {nullptr, 0}}},
    {mbOKCancel, {{"OK", mrOk}, {"Cancel", mrCancel}, {nullptr, 0}}},
    {mbAbortRetryIgnore, {{"Abort", mrAbort}, {"Retry", mrRetry}, {"Ignore", mrIgnore}}},
};

// gMsgDlg is the shared dialog that MsgDlg creates on first use. gTerminateRequested is set by
// RequestTerminate, cleared by ResetTerminateRequest and read by Run.
TfrmMsgDlg* gMsgDlg = nullptr;
bool gTerminateRequested = false;

} // namespace

TfrmMsgDlg::TfrmMsgDlg(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    PaintBlack(this);

    lblHeading = new QLabel(this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    lblHeading->setFont(ProgramFont(10, true));
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    FillBackground(Shape1, LookColour(kColourCharcoal));
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setFont(ProgramFont(8));
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMessage->setTextFormat(Qt::PlainText);
    SetTextColour(lblMessage, Qt::white);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    FillBackground(Panel1, LookColour(kColourCharcoal));
    // Each button is 75 wide and centred in the strip, (89 - 75) / 2 = 7 from its left, at tops
    // 24, 52 and 80 with height 25. Auto-default is off so that only btnR1 stays the default
    // button for Enter.
    TVrnButton** buttons[3] = {&btnR1, &btnR2, &btnR3};
    const int tops[3] = {24, 52, 80};
    for (int i = 0; i < 3; ++i) {
        *buttons[i] = new TVrnButton(Panel1);
        (*buttons[i])->setObjectName(QStringLiteral("btnR%1").arg(i + 1));
        (*buttons[i])->setGeometry((kStripWidth - 75) / 2, tops[i], 75, 25);
        (*buttons[i])->setAutoDefault(false);
    }
    btnR1->setDefault(true);
    // 164 is the inside height until SetWindowHeight asks for another.
    setFixedSize(kClientWidth, 164);
}

void TfrmMsgDlg::reject() {
    // Closing by the frame, or by Escape through reject, always yields mrCancel, whatever buttons
    // are shown.
    done(mrCancel);
}

namespace {
// The frame's height seen last; before a window is framed, the style's guess.
int gFrameHeight = -1;
} // namespace

void TfrmMsgDlg::SetWindowHeight(int height) {
    FWindowHeight = height;
    FitHeight();
}

// Nothing is fitted until a positive height is set. The frame height is taken from the live
// window's margins when it is visible and they are nonzero, and is cached for later windows.
// Otherwise the cached value is used, and before any window is framed the style's title-bar
// height. Example: height 280 with a 30-pixel frame gives an inside of 250, never less than 1.
void TfrmMsgDlg::FitHeight() {
    if (FWindowHeight <= 0) return;
    int frame = -1;
    if (QWindow* w = windowHandle(); w && isVisible()) {
        const QMargins m = w->frameMargins();
        // A window manager that has not framed the window yet reports none.
        if (m.top() + m.bottom() > 0) frame = gFrameHeight = m.top() + m.bottom();
    }
    if (frame < 0)
        frame =
            gFrameHeight >= 0 ? gFrameHeight : style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int inside = std::max(FWindowHeight - frame, 1);
    // Resizes only when the size differs, so repeated move events after framing change nothing.
    if (height() != inside || width() != kClientWidth) setFixedSize(kClientWidth, inside);
}

void TfrmMsgDlg::moveEvent(QMoveEvent* e) {
    QDialog::moveEvent(e);
    // The window manager frames the window after it is shown.
    if (isVisible()) FitHeight();
}

void TfrmMsgDlg::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // stretch is 0 at the normal width. The message then gets 442 - 89 - 28 = 325 pixels of width
    // and the height less 48, and the strip fills the right edge from top to bottom.
    const int w = width(), h = height();
    const int stretch = w - kClientWidth;
    lblHeading->setGeometry(12, 12, 323 + stretch, 20);
    Shape1->setGeometry(12, 33, 323 + stretch, 3);
    lblMessage->setGeometry(16, 40, w - kStripWidth - 16 - 12, h - 40 - 8);
    Panel1->setGeometry(w - kStripWidth, 0, kStripWidth, h);
}

void TfrmMsgDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FitHeight();
    // Centres the dialog in the available area of its screen, after FitHeight has settled its
    // size.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    // The first visible button takes the keyboard.
    for (TVrnButton* b : {btnR1, btnR2, btnR3})
        if (b->isVisible()) {
            b->setFocus();
            break;
        }
}

// The dialog has no parent. It lives until the application object is destroyed.
TfrmMsgDlg& MsgDlg() {
    if (!gMsgDlg) {
        gMsgDlg = new TfrmMsgDlg;
        // Freed with the application, before the window system goes.
        qAddPostRoutine([] {
            delete gMsgDlg;
            gMsgDlg = nullptr;
        });
    }
    return *gMsgDlg;
}

int ShowMsgDlg(TfrmMsgDlg& dlg, uint8_t kind, int32_t height, uint16_t buttons, const std::string& message,
               const std::string& heading, bool colouredHeading) {
    dlg.lblMessage->setText(FromAnsiLines(message));
    dlg.lblHeading->setText(FromAnsiLines(heading));
    if (kind < 5) {
        dlg.setWindowTitle(FromAnsi(kKinds[kind].Caption));
        SetTextColour(dlg.lblHeading, ColorFromRef(kKinds[kind].Colour));
    }
    // Without a coloured heading, the heading is white whatever the kind.
    if (!colouredHeading) SetTextColour(dlg.lblHeading, Qt::white);
    // The loop goes over every set and applies only the match. With no match, the buttons'
    // visibility, texts and results stay as the previous call left them.
    for (const TButtonSet& set : kSets) {
        if (set.Flags != buttons) continue;
        TVrnButton* b[3] = {dlg.btnR1, dlg.btnR2, dlg.btnR3};
        for (int i = 0; i < 3; ++i) {
            const TButtonSpec& button = set.Buttons[i];
            b[i]->setVisible(button.Caption != nullptr);
            if (button.Caption) {
                b[i]->setText(QString::fromLatin1(button.Caption));
                b[i]->SetModalResult(button.Result);
            }
        }
    }
    // A height of 0 or less keeps the height from an earlier call.
    if (height > 0) dlg.SetWindowHeight(height);
    return ExecModal(dlg);
}

int ShowMsgDlg(uint8_t kind, int32_t height, uint16_t buttons, const std::string& message,
               const std::string& heading, bool colouredHeading) {
    TfrmMsgDlg& main = MsgDlg();
    // When this is called from inside the shared dialog's own modal loop, a dialog on the stack
    // shows the message instead. It has the same look and is destroyed when the call returns.
    if (!main.isVisible()) return ShowMsgDlg(main, kind, height, buttons, message, heading, colouredHeading);
    // The dialog is answering another request: a second one keeps this
    // message from being lost.
    TfrmMsgDlg second;
    return ShowMsgDlg(second, kind, height, buttons, message, heading, colouredHeading);
}

THalvoraApplication::THalvoraApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // No display name: the window system would add it to every caption.
    setApplicationName(QString::fromLatin1(kAppName));
    setDesktopFileName(QStringLiteral("halvora"));
}

// An exception escaping any receiver goes to the error report, and the event counts as not
// handled.
bool THalvoraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
    }
    return false;
}

int THalvoraApplication::Run() {
    // The only request to end is a failed check: scripts tell it by the
    // status, whoever ended the loop.
    if (gTerminateRequested) return 1;
    int code = exec();
    // Even when exec returns 0, a termination request made during the loop makes the status 1.
    return gTerminateRequested ? 1 : code;
}

void THalvoraApplication::RequestTerminate() {
    gTerminateRequested = true;
    // Queued: the caller carries on, and every running loop ends once it
    // returns. A loop not started yet is caught by Run.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

bool THalvoraApplication::TerminateRequested() {
    return gTerminateRequested;
}

void THalvoraApplication::ResetTerminateRequest() {
    gTerminateRequested = false;
}

// Each hook is assigned rather than added, so a second call only replaces the same lambdas.
void InstallWindowLayer() {
    RegisterArtwork();
    TUiHooks& hooks = UiHooks();
    hooks.ProcessMessages = [] { PumpMessages(); };
    hooks.ShowMessage = [](const std::string& text) {
        QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kAppName), FromAnsiLines(text),
                        QMessageBox::Ok);
        ExecModal(box);
    };
    hooks.ShowMessageDialog = [](uint8_t kind, int32_t height, uint16_t buttons, const std::string& message,
                                 const std::string& heading, bool coloured) {
        return ShowMsgDlg(kind, height, buttons, message, heading, coloured);
    };
    hooks.ShellOpen = [](const std::string& target) { return ShellOpen(target); };
    TVerificationHandlers h;
    h.ShowSevere = [](const std::string& heading, const std::string& text) {
        // A severe verification failure is shown with a fixed window height of 280, only an OK
        // button and a coloured heading. Ending the program is a separate handler.
        ShowMsgDlg(mkSevereError, 280, mbOKOnly, text, heading, true);
    };
    h.RequestTerminate = [] { THalvoraApplication::RequestTerminate(); };
    SetVerificationHandlers(std::move(h));
}
