// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/recitationdlg_ui.h"

#include "controls/look.h"

#include "app/appbase.h"
#include "controls/vrnbutton.h"
#include "desktop/dialogs_ui.h"
#include "desktop/qtstrings_ui.h"
#include "net/recitation.h"
#include "shell/msgdlg_ui.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

// Set by the first instance's constructor and cleared only by that instance's destructor.
TfrmRemoteAudioDlg* frmRemoteAudioDlg = nullptr;

namespace {

const char* const kExplanation =
    "Remote Recitation plays each verse of the Qur'an by connecting to a Tarnwick server and "
    "downloading the audio. Your internet connection must be up while you listen, and the free "
    "RealAudio player software is required.";

// Every button in this dialog gets the same light-grey border, white highlight, grey shadow and
// hot tracking.
TVrnButton* Button(QWidget* parent, const QString& caption, QRect r) {
    auto* b = new TVrnButton(caption, parent);
    b->SetBorderColor(QColor(0xC0, 0xC0, 0xC0));
    b->SetBorderColorHighl(Qt::white);
    b->SetBorderColorShadw(QColor(0x80, 0x80, 0x80));
    b->SetHighlightColor(Qt::white);
    b->SetHotTrack(true);
    b->setGeometry(r);
    return b;
}

} // namespace

TfrmRemoteAudioDlg::TfrmRemoteAudioDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("frmRemoteAudioDlg");
    if (!frmRemoteAudioDlg) frmRemoteAudioDlg = this;
    setWindowTitle("Remote Qur'an Audio");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(456, 364);
    FillBackground(this, Qt::black);

    lblHeading = Placed(HeadingLabel(this, "REMOTE QUR'AN RECITATION", {10, true, Qt::white, true}),
                        {12, 10, 330, 20});
    Shape1 = new QFrame(this);
    Shape1->setGeometry(12, 33, 334, 3);
    Shape1->setStyleSheet("background: white;");
    lblExplain = Placed(HeadingLabel(this, kExplanation, {8, false, Qt::white, true}), {12, 44, 334, 64});
    lblExplain->setWordWrap(true);
    lblExplain->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    chkRemoteAudio = new QCheckBox("Enable Remote Qur'an Recitation", this);
    chkRemoteAudio->setGeometry(12, 112, 334, 20);
    chkRemoteAudio->setFont(ProgramFont(8, true));
    { SetTextColour(chkRemoteAudio, Qt::white); }
    chkRemoteAudio->setCursor(Qt::PointingHandCursor);
    chkRemoteAudio->setToolTip(kExplanation);

    pnlRemoteAudio = Placed(ColourPanel(this, Qt::black), {12, 138, 334, 64});
    pnlRemoteAudio->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblServer = Placed(HeadingLabel(pnlRemoteAudio, "Recitation Server: ", {8, false, Qt::white, true}),
                       {8, 6, 200, 16});
    txtRAServer = new QLineEdit(pnlRemoteAudio);
    txtRAServer->setAccessibleName("Recitation Server");
    txtRAServer->setGeometry(8, 26, 208, 24);
    txtRAServer->setFont(ProgramFont(8));
    txtRAServer->setToolTip("Enter the Tarnwick Qur'an Recitation Server.");
    VrnButton2 = Button(pnlRemoteAudio, "Default Server", {224, 26, 100, 24});

    pnlTempFiles = Placed(ColourPanel(this, Qt::black), {12, 210, 334, 142});
    pnlTempFiles->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblTempFiles = Placed(
        HeadingLabel(pnlTempFiles, "Temporary Files Location (Directory)", {8, false, Qt::white, true}),
        {8, 6, 318, 16});
    lblDiskCacheDir = new QLabel("C:\\Program Files\\Tarnwick\\Ostravel 2\\RemoteAudioCache\\", pnlTempFiles);
    lblDiskCacheDir->setGeometry(8, 26, 318, 72);
    lblDiskCacheDir->setFont(ProgramFont(8, true));
    lblDiskCacheDir->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblDiskCacheDir->setWordWrap(true);
    lblDiskCacheDir->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDiskCacheDir->setMargin(3);
    lblDiskCacheDir->setAutoFillBackground(true);
    {
        QPalette lp = lblDiskCacheDir->palette();
        // All three colour groups are set, so the label keeps a light-grey background with black
        // text when enabled and shows grey text when its panel is disabled.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            lp.setColor(group, QPalette::Window, LookColour(kColourLightGrey));
            lp.setColor(group, QPalette::WindowText,
                        group == QPalette::Disabled ? QColor(0x80, 0x80, 0x80) : Qt::black);
        }
        lblDiskCacheDir->setPalette(lp);
    }
    VrnButton4 = Button(pnlTempFiles, "Clear Temp. Files", {8, 108, 130, 24});
    VrnButton3 = Button(pnlTempFiles, "Choose Folder", {146, 108, 120, 24});
    // Both panels start disabled to match the unchecked box. After this, chkRemoteAudioClick sets
    // them from the box.
    pnlRemoteAudio->setEnabled(false);
    pnlTempFiles->setEnabled(false);

    pnlButtons = Placed(ColourPanel(this, LookColour(kColourCharcoal)), {358, 0, 98, 364});
    btnOK = Button(pnlButtons, "OK", {11, 12, 76, 24});
    btnCancel = Button(pnlButtons, "Cancel", {11, 44, 76, 24});
    btnDefaults = Button(pnlButtons, "Defaults", {11, 76, 76, 24});
    btnOK->SetModalResult(mrOk);
    // setDefault lets Enter press OK.
    btnOK->setDefault(true);
    btnCancel->SetModalResult(mrCancel);

    connect(chkRemoteAudio, &QCheckBox::toggled, this, Reported([this] { chkRemoteAudioClick(); }));
    connect(VrnButton2, &QPushButton::clicked, this, Reported([this] { VrnButton2Click(); }));
    connect(VrnButton3, &QPushButton::clicked, this, Reported([this] { VrnButton3Click(); }));
    connect(VrnButton4, &QPushButton::clicked, this, Reported([this] { VrnButton4Click(); }));
    connect(btnDefaults, &QPushButton::clicked, this, Reported([this] { btnDefaultsClick(); }));
    connect(btnOK, &QPushButton::clicked, this, Reported([this] { btnOKClick(); }));
    // Cancel closes with mrCancel without storing FWorking.
    connect(btnCancel, &QPushButton::clicked, this, Reported([this] { done(mrCancel); }));
}

TfrmRemoteAudioDlg::~TfrmRemoteAudioDlg() {
    if (frmRemoteAudioDlg == this) frmRemoteAudioDlg = nullptr;
}

int TfrmRemoteAudioDlg::OpenSettings() {
    // Each call starts from the stored settings and returns the dialog's result.
    FWorking = StoredPrefs();
    return ShowSettings(FWorking);
}

int TfrmRemoteAudioDlg::ShowSettings(const THVPrefs& record) {
    // The copy is needed because setChecked below can run chkRemoteAudioClick, which rewrites
    // FWorking. When record is FWorking itself, the copy keeps the values being shown.
    THVPrefs r = record;
    // The texts first: a change of the box reads them into the working copy.
    txtRAServer->setText(FromAnsi(r.RemoteAudioServer));
    lblDiskCacheDir->setText(QFile::decodeName(QByteArray::fromStdString(r.DiskCacheDir)));
    chkRemoteAudio->setChecked(r.EnableRemoteAudio); // a change runs chkRemoteAudioClick
    // When already open (from Defaults), this only refreshes the controls and reports mrNone.
    if (isVisible()) return mrNone;
    return ExecModal(*this);
}

void TfrmRemoteAudioDlg::chkRemoteAudioClick() {
    // Runs on every toggle of the box, whether by the user or by setChecked. It enables the text
    // box and both panels to match, then previews the working copy in the main window.
    bool on = chkRemoteAudio->isChecked();
    txtRAServer->setEnabled(on);
    pnlRemoteAudio->setEnabled(on);
    pnlTempFiles->setEnabled(on);
    ReadControls();
    if (AppfrmMain) AppfrmMain->ApplySettings(FWorking);
}

void TfrmRemoteAudioDlg::ReadControls() {
    // Only these two fields come from controls. DiskCacheDir is written by VrnButton3Click
    // directly.
    FWorking.EnableRemoteAudio = chkRemoteAudio->isChecked();
    FWorking.RemoteAudioServer = ToAnsi(txtRAServer->text());
}

void TfrmRemoteAudioDlg::VrnButton2Click() {
    // Only the text box changes here. FWorking takes the value the next time ReadControls runs, on
    // a box toggle or on OK.
    txtRAServer->setText(FromAnsi(DefaultPrefs().RemoteAudioServer));
}

void TfrmRemoteAudioDlg::VrnButton3Click() {
    TFileDialogRequest request;
    request.Caption = "Choose Temp Dir";
    // The chooser starts at the current cache folder, and a cancelled choice changes nothing. The
    // new folder is in FWorking before EnsureCacheFolder runs.
    request.Folder = QFile::decodeName(QByteArray::fromStdString(FWorking.DiskCacheDir));
    request.Parent = this;
    std::string folder;
    if (!ChooseFolder(request, folder)) return;
    FWorking.DiskCacheDir = folder;
    if (FModule) FModule->EnsureCacheFolder();
    lblDiskCacheDir->setText(QFile::decodeName(QByteArray::fromStdString(folder)));
}

void TfrmRemoteAudioDlg::VrnButton4Click() {
    // Does nothing when no module is attached.
    if (FModule) FModule->ClearCache();
}

void TfrmRemoteAudioDlg::btnDefaultsClick() {
    THVPrefs def = DefaultPrefs();
    // Only the server and cache folder are reset; the enable setting is kept. Because the dialog
    // is already visible, ShowSettings only refreshes the controls.
    FWorking.RemoteAudioServer = def.RemoteAudioServer;
    FWorking.DiskCacheDir = def.DiskCacheDir;
    ShowSettings(FWorking);
}

void TfrmRemoteAudioDlg::btnOKClick() {
    // Reads the controls, stores and saves, and applies the stored copy to the main window before
    // closing with mrOk.
    ReadControls();
    StoredPrefs() = FWorking;
    SaveSettings();
    if (AppfrmMain) AppfrmMain->ApplySettings(StoredPrefs());
    done(mrOk);
}
