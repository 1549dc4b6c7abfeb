// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/vrnbutton.h"
#include "desktop/qtstrings_ui.h"
#include "shell/msgdlg_ui.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QThread>
#include <QTimer>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// What the reader saw when the dialog came up.
struct Seen {
    QString caption;
    QColor heading;
    QString headingText;
    QString message;
    std::vector<std::string> buttons; // visible captions, top to bottom
    int height = 0;
};

// Precondition: d must be a TfrmMsgDlg, because the cast is unchecked. Every field is read while
// the dialog is up, before any button is pressed, so it records what the reader saw and not what a
// click changed.
Seen Look(QDialog& d) {
    auto& dlg = static_cast<TfrmMsgDlg&>(d);
    Seen s;
    s.caption = dlg.windowTitle();
    s.heading = dlg.lblHeading->palette().color(QPalette::WindowText);
    s.headingText = dlg.lblHeading->text();
    s.message = dlg.lblMessage->text();
    // Hidden buttons are skipped, so the vector holds only the set that was shown, in the order
    // btnR1, btnR2, btnR3. A one-button set yields {"OK"}, with no empty captions left over.
    for (TVrnButton* b : {dlg.btnR1, dlg.btnR2, dlg.btnR3})
        if (b->isVisible()) s.buttons.push_back(b->text().toStdString());
    s.height = dlg.frameGeometry().height(); // the whole window, title bar included
    return s;
}

// Answers every dialog by pressing the visible button with the caption.
struct Reader {
    // One entry per dialog the seam handled, in the order they appeared. Tests read back() for the
    // latest one.
    std::vector<Seen> seen;
    // The caption of the button to click, or "frame" to close the window without any button.
    std::string press;
    // The seam stays installed for as long as the Reader lives. Its handler records the dialog
    // first, then answers it, and hands back the dialog's result as the call's answer. The second
    // member is left empty.
    TScopedDialogSeam seam{{[this](QDialog& d) -> std::optional<int> {
                                seen.push_back(Look(d));
                                auto& dlg = static_cast<TfrmMsgDlg&>(d);
                                // Closing by the frame bypasses every button. The test
                                // ClosingByTheFrameAnswersCancel relies on the result this leaves
                                // being mrCancel.
                                if (press == "frame") {
                                    dlg.close();
                                    return dlg.result();
                                }
                                // Every visible button whose caption equals press is clicked. If
                                // none matches, nothing is clicked and the dialog's current result
                                // is returned unchanged.
                                for (TVrnButton* b : {dlg.btnR1, dlg.btnR2, dlg.btnR3})
                                    if (b->isVisible() && b->text().toStdString() == press) b->click();
                                return dlg.result();
                            },
                            {}}};
};

// One dialog object is reused for every call. Each set must therefore hide the buttons of the one
// before: mbOKOnly right after mbYesNoCancel has to show just "OK", not "OK", "No", "Cancel".
TEST(MsgDlg, ButtonSetsAcrossConsecutiveCalls) {
    Reader r;
    TfrmMsgDlg dlg;
    struct Case {
        uint16_t set;
        std::vector<std::string> shown;
        std::string press;
        int result;
    };
    // Each call follows a set that showed more (or other) buttons.
    const Case cases[] = {
        {mbYesNoCancel, {"Yes", "No", "Cancel"}, "Cancel", mrCancel},
        {mbOKOnly, {"OK"}, "OK", mrOk},
        {mbYesNo, {"Yes", "No"}, "No", mrNo},
        {mbAbortRetryIgnore, {"Abort", "Retry", "Ignore"}, "Retry", mrRetry},
        {mbOKCancel, {"OK", "Cancel"}, "OK", mrOk},
        {mbYesNoCancel, {"Yes", "No", "Cancel"}, "Yes", mrYes},
        {mbAbortRetryIgnore, {"Abort", "Retry", "Ignore"}, "Ignore", mrIgnore},
        {mbAbortRetryIgnore, {"Abort", "Retry", "Ignore"}, "Abort", mrAbort},
    };
    for (const Case& c : cases) {
        r.press = c.press;
        // Arguments: kind, window height 164, button set, message, heading, and true for a
        // coloured heading.
        EXPECT_EQ(ShowMsgDlg(dlg, mkConfirmation, 164, c.set, "text", "heading", true), c.result)
            << "set " << c.set;
        EXPECT_EQ(r.seen.back().buttons, c.shown) << "set " << c.set;
    }
    // An unknown set keeps the previous call's buttons.
    r.press = "Abort";
    // mbYes | mbOK matches no known set, so the Abort/Retry/Ignore buttons from the last case
    // stay. Pressing "Abort" then answers mrAbort.
    EXPECT_EQ(ShowMsgDlg(dlg, mkConfirmation, 164, mbYes | mbOK, "text", "heading", true), mrAbort);
    EXPECT_EQ(r.seen.back().buttons, (std::vector<std::string>{"Abort", "Retry", "Ignore"}));
}

TEST(MsgDlg, CaptionAndHeadingColourPerKind) {
    Reader r;
    r.press = "OK";
    TfrmMsgDlg dlg;
    const struct {
        uint8_t kind;
        const char* caption;
        QColor colour;
    } kinds[] = {
        {mkWarning, " Warning!", QColor(0xFF, 0xFF, 0x00)},
        {mkError, " Error!", QColor(0xFF, 0x80, 0x40)},
        {mkInformation, " Information!", QColor(0x5B, 0xAD, 0xFF)},
        {mkConfirmation, " Confirmation!", QColor(0x00, 0xFF, 0x00)},
        {mkSevereError, "  Severe/Critical Error!", QColor(0xFF, 0x00, 0x00)},
    };
    // Each kind sets the caption, the heading colour and the requested height together. The height
    // is measured on the frame, so 240 includes the title bar.
    for (const auto& k : kinds) {
        ShowMsgDlg(dlg, k.kind, 240, mbOKOnly, "m", "h", true);
        EXPECT_EQ(r.seen.back().caption, QString::fromLatin1(k.caption));
        EXPECT_EQ(r.seen.back().heading, k.colour) << int(k.kind);
        EXPECT_EQ(r.seen.back().height, 240);
    }
    // Uncoloured: the kind's caption but a white heading.
    ShowMsgDlg(dlg, mkError, 184, mbOKOnly, "m", "h", false);
    EXPECT_EQ(r.seen.back().caption, QStringLiteral(" Error!"));
    EXPECT_EQ(r.seen.back().heading, QColor(Qt::white));
    EXPECT_EQ(r.seen.back().height, 184);
    // A kind beyond the table changes neither caption nor colour.
    ShowMsgDlg(dlg, mkInformation, 184, mbOKOnly, "m", "h", true);
    // Kind 9 comes right after an Information call. The expectations are Information's caption and
    // colour, which shows the out-of-range kind left both as they were.
    ShowMsgDlg(dlg, 9, 184, mbOKOnly, "m", "h", true);
    EXPECT_EQ(r.seen.back().caption, QStringLiteral(" Information!"));
    EXPECT_EQ(r.seen.back().heading, QColor(0x5B, 0xAD, 0xFF));
}

TEST(MsgDlg, ClosingByTheFrameAnswersCancel) {
    Reader r;
    r.press = "frame";
    TfrmMsgDlg dlg;
    // Closing by the frame answers mrCancel even though a Yes/No set has no Cancel button.
    EXPECT_EQ(ShowMsgDlg(dlg, mkConfirmation, 184, mbYesNo, "Copy?", "Copy Adam's text?", true), mrCancel);
    EXPECT_FALSE(dlg.isVisible());
}

TEST(MsgDlg, TextsAreShownAsWindows1252WithLineBreaks) {
    Reader r;
    r.press = "OK";
    TfrmMsgDlg dlg;
    // The message is given as Windows-1252 bytes: 0xE9 is é, and 0x93 and 0x94 are curly quotes.
    // The CR LF pair comes out as a single line feed.
    ShowMsgDlg(dlg, mkInformation, 164, mbOKOnly, "Line one\r\nCaf\xe9 \x93quoted\x94", "Bookmark Added!",
               true);
    EXPECT_EQ(r.seen.back().message, QString::fromUtf8("Line one\nCafé “quoted”"));
    EXPECT_EQ(r.seen.back().headingText, QStringLiteral("Bookmark Added!"));
}

// An object whose slot fails, as an event handler of a window might.
class Thrower : public QObject {
public:
    // The exception's text reappears in the report, wrapped in quotes.
    void Fire() { throw std::runtime_error("List index out of bounds (\"7\")"); }
};

TEST(ErrorReport, ExceptionFromASlotIsReportedAndTheProgramGoesOn) {
    Reader r;
    r.press = "OK";
    Thrower t;
    bool later = false;
    // The timer uses t as its context object, so the slot runs inside Qt's event loop. The report
    // dialog is then answered by the Reader pressing OK.
    QTimer::singleShot(0, &t, [&t] { t.Fire(); });
    QTimer::singleShot(20, &t, [&later] { later = true; });
    // The loop is bounded at 50 rounds of at most 10 ms of events plus 2 ms of sleep, so the test
    // cannot hang. It stops early once the 20 ms timer has run.
    for (int i = 0; i < 50 && !later; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10), QThread::msleep(2);
    ASSERT_EQ(r.seen.size(), 1u);
    const Seen& s = r.seen[0];
    EXPECT_EQ(s.headingText, QStringLiteral("A Software Error has occured!"));
    EXPECT_EQ(s.caption, QStringLiteral(" Error!"));
    // The report window is 260 high, frame included.
    EXPECT_EQ(s.height, 260);
    EXPECT_EQ(s.buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(s.message,
              QStringLiteral("The following Software error has occured: - \n\n\"List index out of "
                             "bounds (\"7\")\"\n\n\n\nIf this problem persists, please report it."));
    EXPECT_TRUE(later) << "the event loop must carry on after the report";
}

// The dialog shown by the seam handler asks for another dialog while it is still showing. Both
// headings must reach the handler, in order.
TEST(ErrorReport, SecondRequestWhileShowingIsNotLost) {
    Reader r;
    std::vector<QString> headings;
    // This seam is set up after the Reader's. It receives both the outer and the inner dialog,
    // which is the order the headings vector records.
    TScopedDialogSeam nested{{[&](QDialog& d) -> std::optional<int> {
                                  auto& dlg = static_cast<TfrmMsgDlg&>(d);
                                  headings.push_back(dlg.lblHeading->text());
                                  // Only the first dialog opens an inner one. Without this guard,
                                  // every inner dialog would open another without end.
                                  if (headings.size() == 1)
                                      ShowMsgDlg(mkWarning, 164, mbOKOnly, "inner", "Inner", true);
                                  return mrOk;
                              },
                              {}}};
    // This ShowMsgDlg overload takes no dialog object. It answers with whatever the handler
    // returns, here mrOk.
    EXPECT_EQ(ShowMsgDlg(mkInformation, 164, mbOKOnly, "outer", "Outer", true), mrOk);
    EXPECT_EQ(headings, (std::vector<QString>{"Outer", "Inner"}));
}

} // namespace

namespace {

TEST(Application, CaptionsAreThePrograms) {
    // A display name set on the application is added to every caption by the
    // window system ("Anti-Tamper — Halvora"): the program sets none, so the
    // display name is only ever the application's name.
    const QString name = QGuiApplication::applicationName();
    // The name set up by the test program's application.
    EXPECT_EQ(name, QStringLiteral("Halvora"));
    // The name is changed only briefly, to show that the display name follows it when none is set.
    // It is restored on the next line so later tests see the original.
    QGuiApplication::setApplicationName(QStringLiteral("Probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Probe"));
    QGuiApplication::setApplicationName(name);
}

} // namespace
