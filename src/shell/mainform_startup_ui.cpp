// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's start-up sequence and the end of its run: creating the
// modules, loading them at the first showing, the start-up timer's steps,
// closing, and the session-end question.
#include "shell/mainform_ui.h"

#include "controls/controlutils.h"
#include "controls/vrnhtml.h"
#include "controls/vrntreeview.h"
#include "desktop/dialogs_ui.h"
#include "desktop/pictures_ui.h"
#include "shell/aboutdlg_ui.h"
#include "shell/initform_ui.h"
#include "shell/mainform_layout_ui.h"
#include "shell/msgdlg_ui.h"
#include "shell/readernav_ui.h"
#include "shell/verifydlg_ui.h"
#include "storage/readahead.h"
#include "tools/bookmarks_ui.h"
#include "tools/tipsdlg_ui.h"
#include "util/fileutils.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSessionManager>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// Runs the work once the window is first exposed and its first paint, which
// the exposure triggers, is done; at once (from the event loop) when the
// window has no native window yet.
class TFirstExposure : public QObject {
public:
    TFirstExposure(QWidget* window, std::function<void()> work) : QObject(window), FWork(std::move(work)) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, parent(), std::move(FWork));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> FWork;
};

void AfterFirstExposure(QWidget* window, std::function<void()> work) {
    QWindow* handle = window->windowHandle();
    if (!handle || handle->isExposed()) {
        QTimer::singleShot(0, window, std::move(work));
        return;
    }
    handle->installEventFilter(new TFirstExposure(window, std::move(work)));
}

} // namespace

void TfrmMain::FormCreate() {
    QApplication::setApplicationName(kAppName);
    AppfrmMain = this;
    if (FInitForm) AppfrmInit = FInitForm;
    if (frmBookmarks) {
        AppfrmBookmarks = frmBookmarks;
        frmBookmarks->SetScheme(Scheme);
    }
    LoadSettings();
    PrepareTextCipher(EncDec);
    MainDocs = std::make_unique<TMainDocManager>();
    QuranModule = std::make_unique<TQuranDLLHelper>(kQuranModuleFile, FOptions.QuranSignature, false);
    ArabicModule = std::make_unique<TQuranArabicHelper>(kArabicModuleFile, FOptions.ArabicSignature);
    Stories = std::make_unique<TProphetsHelper>(kStoryModuleFile, QuranModule.get(), FOptions.StorySignature);
    RemoteAudio = std::make_unique<TQRemoteAudio>(this, FOptions.RecitationSignature);
    Composer = std::make_unique<TPageComposer>(MainDocs.get(), QuranModule.get(), Stories.get());
    if (frmAboutDlg) frmAboutDlg->SetQuranModule(QuranModule.get());
    FOutlineMode = 2;
    if (FInitForm) {
        FInitForm->show();
        FInitForm->repaint();
    }
    if (!FOptions.SelfCheck)
        FOptions.SelfCheck = std::make_unique<TProgramSelfCheck>(TProgramSelfCheck::RunningProgramFile());
    auto registerModule = [this](TVerifiableObject& m) {
        VerificationManager().Register(m);
        FRegistered.push_back(&m);
    };
    registerModule(*FOptions.SelfCheck);
    FOptions.SelfCheck->Verify();
    registerModule(*MainDocs);
    OpenBuiltInDocuments(*MainDocs);
    registerModule(*QuranModule);
    registerModule(*ArabicModule);
    registerModule(*Stories);
    registerModule(*RemoteAudio);
    Glossary =
        std::make_unique<TGlossaryHelper>(ProgramFolder() + kGlossaryFileName, FOptions.GlossarySignature);
}

void TfrmMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (FShown) return;
    FShown = true;
    FitMinimumToScreen(*this);
    if (Navigation) Navigation->RestoreSplitters();
    // Moved to another screen, the window fits that one.
    if (QWindow* handle = windowHandle())
        connect(handle, &QWindow::screenChanged, this, [this] { FitMinimumToScreen(*this); });
    try {
        FormShow();
    } catch (const std::exception& ex) {
        ShowErrorReport(ex.what());
    }
}

void TfrmMain::FormShow() {
    ApplySettings(StoredPrefs());
    // A file that cannot be read is not the one shipped: it ends the program as
    // a failed check (one message, then the end), and no page is built over
    // modules half read.
    bool loaded = LoadShippedFile([this] { QuranModule->Load(); }) && LoadShippedFile([this] {
                      RemoteAudio->Load();
                      // A table that is not the shipped one is a failed check too.
                      if (RemoteAudio->Damaged()) FatalVerificationFailure();
                  }) &&
                  LoadShippedFile([this] { Stories->LoadAll(); }) &&
                  LoadShippedFile([this] { MainDocs->LoadAll(); });
    EndReadAhead();
    if (!loaded) {
        ClearTextCipherCache();
        EndArtworkReadAhead();
        return;
    }
    VerificationManager().Register(*Glossary);
    FRegistered.push_back(Glossary.get());
    // The welcome page needs no glossary, and reading it is the longest step
    // of the start-up: it is read once the window is on screen and painted (a
    // look-up before then reads it itself). One that cannot be read fails its
    // check.
    AfterFirstExposure(this, [this] {
        if (!Glossary->Loaded) LoadShippedFile([this] { Glossary->Load(); });
        // Start-up derives each line key once; the cache has done its work.
        ClearTextCipherCache();
        EndArtworkReadAhead();
    });

    trvProphets->FillNodes(Composer->FillProphetsTree());
    ScrollToTop(trvProphets);
    tmrStartUp.start();
    SetPageReady(true);
    FocusIfVisible(trvProphets);
    SelectTreeIndex(MainDocs->Count());
}

void TfrmMain::tmrStartUpTimer() {
    tmrStartUp.stop();
    StartUpSteps.push_back("hide start-up window");
    if (FInitForm) {
        FInitForm->hide();
        FInitForm->close();
    }
    if (StoredPrefs().Maximise || (Navigation && Navigation->WasMaximised())) {
        StartUpSteps.push_back("maximise");
        showMaximized();
    }
    if (Navigation && Navigation->RestoreLastPage()) StartUpSteps.push_back("restore last page");
    if (frmVerifydlg && !THalvoraApplication::TerminateRequested()) {
        StartUpSteps.push_back("verify");
        frmVerifydlg->AutoVerify();
    }
    if (StoredPrefs().StartUpTips && frmTipsDlg) {
        StartUpSteps.push_back("tips");
        frmTipsDlg->ShowTips();
    }
    if (StoredPrefs().NewsOnStart && ShowNewsIfConnected) {
        StartUpSteps.push_back("news");
        ShowNewsIfConnected();
    }
    emit StartUpFinished();
}

void TfrmMain::closeEvent(QCloseEvent* e) {
    e->accept();
    if (Navigation) Navigation->SaveLastPage();
    // A recitation still downloading must not open its player after the window is gone.
    if (RemoteAudio) RemoteAudio->Shutdown();
    // Closing the main window ends the program, whatever else is open.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool TfrmMain::QueryEndSession() {
    int answer = ShowMsgDlg(mkConfirmation, 184, mbYesNo,
                            "Windows is trying to Shutdown Halvora, would you like to do so?",
                            "Windows Log off/Shutdown", true);
    if (answer == mrYes) {
        qApp->quit();
        return true;
    }
    return false;
}

void TfrmMain::CommitDataRequest(QSessionManager& manager) {
    if (!manager.allowsInteraction()) return;
    bool end = QueryEndSession();
    manager.release();
    if (!end) manager.cancel();
}
