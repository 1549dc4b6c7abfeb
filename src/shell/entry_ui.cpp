// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/entry_ui.h"

#include "desktop/dialogs_ui.h"
#include "desktop/pictures_ui.h"
#include "shell/aboutdlg_ui.h"
#include "shell/initform_ui.h"
#include "shell/msgdlg_ui.h"
#include "shell/verifydlg_ui.h"
#include "storage/verification.h"
#include "tools/bookmarks_ui.h"
#include "tools/glossarywin_ui.h"
#include "tools/newsform_ui.h"
#include "tools/prefsdlg_ui.h"
#include "tools/recitationdlg_ui.h"
#include "tools/tipsdlg_ui.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>

#include <cstdio>
#include <optional>

namespace {

// Where nobody answers: a message is written to the standard error and
// answered with its default, the verification runs and closes by itself, and
// any other dialog is closed as soon as it shows.
TDialogSeam UnattendedSeam() {
    TDialogSeam seam;
    seam.Modal = [](QDialog& d) -> std::optional<int> {
        if (auto* m = dynamic_cast<TfrmMsgDlg*>(&d)) {
            std::fprintf(stderr, "Halvora: %s\n%s\n", qPrintable(m->lblHeading->text()),
                         qPrintable(m->lblMessage->text()));
            return mrOk;
        }
        if (auto* b = dynamic_cast<QMessageBox*>(&d)) {
            std::fprintf(stderr, "Halvora: %s\n", qPrintable(b->text()));
            return QMessageBox::Ok;
        }
        if (dynamic_cast<TfrmVerifydlg*>(&d)) return std::nullopt;
        std::fprintf(stderr, "Halvora: closed \"%s\" unanswered\n", qPrintable(d.windowTitle()));
        return mrCancel;
    };
    seam.File = [](TFileDialogKind, const TFileDialogRequest&) -> std::optional<std::string> {
        return std::nullopt;
    };
    return seam;
}

} // namespace

int RunProgram(TMainWindowOptions options, bool startupCheck) {
    // Before any window: a check fails while the main window is created.
    std::optional<TScopedDialogSeam> unattended;
    if (startupCheck) unattended.emplace(UnattendedSeam());
    // First, so that every later step can report an error or show progress.
    MsgDlg();
    TfrmInit init;
    init.show();
    TfrmBookmarks bookmarks;

    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(Artwork("Halvora.png"))));

    TfrmMain mainForm(&init, std::move(options));
    TfrmPrefsDlg prefs(&mainForm);
    TfrmAboutDlg about(&mainForm);
    TfrmTipsDlg tips(mainForm.Scheme, &mainForm);
    about.SetQuranModule(mainForm.QuranModule.get());
    TfrmVerifydlg verify(&mainForm, mainForm.Scheme, &VerificationManager());
    TfrmGloss gloss(mainForm.Glossary.get(), mainForm.Scheme, &mainForm);
    TfrmNews news;
    mainForm.ShowNewsIfConnected = [&news] { news.ShowIfConnected(); };
    TfrmRemoteAudioDlg remoteAudio(&mainForm);
    remoteAudio.SetModule(mainForm.RemoteAudio.get());

    if (startupCheck) {
        QObject::connect(&mainForm, &TfrmMain::StartUpFinished, &mainForm, [&mainForm] {
            bool welcome = !THalvoraApplication::TerminateRequested() && mainForm.isVisible() &&
                           mainForm.lblChapter->text() == "Welcome to Halvora";
            std::printf("%s\n", welcome ? "Halvora: welcome page shown" : "Halvora: no welcome page");
            std::fflush(stdout);
            QCoreApplication::exit(welcome ? 0 : 1);
        });
    }

    // A failed check during creation ends the program before any page is chosen.
    if (!THalvoraApplication::TerminateRequested()) mainForm.show();
    return THalvoraApplication::Run();
}
