// SPDX-License-Identifier: GPL-3.0-or-later
// The recitation settings dialog, answered through the dialog seam.
#include "controls/vrnbutton.h"
#include "desktop/dialogs_ui.h"
#include "net/recitation.h"
#include "platform/profile.h"
#include "shell/msgdlg_ui.h"
#include "storage/modules.h"
#include "support/edition_fixture.h"
#include "support/fake_main.h"
#include "support/scoped.h"
#include "tools/recitationdlg_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Drives the remote-audio settings dialog through the dialog seam. The fixture's Open installs
// handlers that answer the settings dialog by running a test's action while it shows, answer any
// other modal dialog with msgAnswer_, and answer the folder chooser with chosen_. Each test starts
// from default preferences with a known server and cache folder and with no settings file, so
// afterwards a test can check what Cancel or OK stored and saved. Shot processes pending events
// and then saves the widget's image under the build's screenshots folder, so the picture shows the
// current state.
void Shot(QWidget& w, const char* name) {
    QDir().mkpath(QString(HALVORA_BUILD_DIR) + "/screenshots");
    QApplication::processEvents();
    QString file = QString(HALVORA_BUILD_DIR) + "/screenshots/" + name;
    EXPECT_TRUE(w.grab().save(file)) << file.toStdString();
}

class RecitationDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test begins from the defaults plus a server and cache folder the dialog should
        // show. Any settings file is removed, so a later existence check tells whether anything
        // was saved.
        StoredPrefs() = DefaultPrefs();
        StoredPrefs().RemoteAudioServer = "audio.example.test";
        StoredPrefs().DiskCacheDir = folder_.Path() + "cache";
        fs::remove(SettingsFileName());
    }
    // Opens the dialog; the action runs while it shows, then it is closed
    // with the given button unless the action closed it.
    int Open(const std::function<void()>& action, TVrnButton* closeWith) {
        // The first handler answers modal dialogs and the second answers folder choosers. The seam
        // is scoped, so both handlers hold only for this one opening.
        TScopedDialogSeam seam(
            {[&](QDialog& d) -> std::optional<int> {
                 // Any dialog other than the settings dialog, such as the question asked before
                 // clearing, is answered at once with msgAnswer_ and never runs the action.
                 if (&d != &dlg_) return msgAnswer_;
                 action();
                 // The button is clicked only if the action left the dialog open, so an action
                 // that closed it keeps its own result.
                 if (closeWith && d.isVisible()) QTest::mouseClick(closeWith, Qt::LeftButton);
                 // The dialog's result after the click becomes the modal result that OpenSettings
                 // sees: mrCancel after btnCancel and mrOk after btnOK in these tests.
                 return d.result();
             },
             [&](TFileDialogKind kind, const TFileDialogRequest& r) -> std::optional<std::string> {
                 // Only the temp-folder chooser with this caption is expected from this dialog.
                 EXPECT_EQ(kind, TFileDialogKind::Folder);
                 EXPECT_EQ(r.Caption, "Choose Temp Dir");
                 return chosen_;
             }});
        return dlg_.OpenSettings();
    }
    TFixtureFolder folder_;
    TfrmRemoteAudioDlg dlg_;
    // A settings file of this test's own: tests of this file run side by side.
    TScopedXdgHome home_;
    TFakeMain main_;
    TScopedMainForm mainScope_{&main_};
    // The answer the folder chooser returns; empty unless a test sets it.
    std::optional<std::string> chosen_;
    // The answer given to every dialog other than the settings dialog; mrYes unless a test changes
    // it.
    int msgAnswer_ = mrYes;
};

TEST_F(RecitationDialogTest, ShowsTheStoredSettingsAndThePanelsFollowTheBox) {
    bool seen = false;
    int r = Open(
        [&] {
            // This proves the seam ran the action; without the flag, the expectations inside could
            // silently never run.
            seen = true;
            EXPECT_EQ(dlg_.windowTitle(), "Remote Qur'an Audio");
            EXPECT_EQ(dlg_.size(), QSize(456, 364));
            EXPECT_FALSE(dlg_.chkRemoteAudio->isChecked());
            EXPECT_FALSE(dlg_.pnlRemoteAudio->isEnabled());
            EXPECT_FALSE(dlg_.pnlTempFiles->isEnabled());
            EXPECT_EQ(dlg_.txtRAServer->text(), "audio.example.test");
            EXPECT_EQ(dlg_.lblDiskCacheDir->text().toStdString(), folder_.Path() + "cache");
            Shot(dlg_, "recitation-dialog-off.png");
            // The click lands at a fixed point near the box's left edge and toggles it. Both
            // panels and the server field follow the new state at once.
            QTest::mouseClick(dlg_.chkRemoteAudio, Qt::LeftButton, {}, QPoint(6, 10));
            EXPECT_TRUE(dlg_.pnlRemoteAudio->isEnabled());
            EXPECT_TRUE(dlg_.pnlTempFiles->isEnabled());
            EXPECT_TRUE(dlg_.txtRAServer->isEnabled());
            ASSERT_FALSE(main_.Applied.empty());
            EXPECT_TRUE(main_.Applied.back().EnableRemoteAudio) << "the box applies the working copy at once";
            Shot(dlg_, "recitation-dialog-on.png");
        },
        dlg_.btnCancel);
    EXPECT_TRUE(seen);
    EXPECT_EQ(r, mrCancel);
    EXPECT_FALSE(StoredPrefs().EnableRemoteAudio) << "Cancel stores nothing";
    // SetUp removed the settings file, so its absence shows nothing was saved either.
    EXPECT_FALSE(fs::exists(SettingsFileName()));
}

TEST_F(RecitationDialogTest, DefaultsKeepTheBoxAndOKStoresAndSaves) {
    // The box is on in the stored settings, so the panels start enabled. Defaults must then leave
    // the box checked while resetting the server and the cache folder.
    StoredPrefs().EnableRemoteAudio = true;
    std::string chosen = folder_.Path() + "chosen";
    chosen_ = chosen;
    int r = Open(
        [&] {
            EXPECT_TRUE(dlg_.pnlTempFiles->isEnabled());
            QTest::mouseClick(dlg_.btnDefaults, Qt::LeftButton);
            EXPECT_EQ(dlg_.txtRAServer->text(), "localhost:8020");
            EXPECT_EQ(dlg_.lblDiskCacheDir->text().toStdString(), DefaultPrefs().DiskCacheDir);
            EXPECT_TRUE(dlg_.chkRemoteAudio->isChecked());
            dlg_.txtRAServer->setText("other.example.test");
            // VrnButton2 restores only the server: the edited text is replaced by the default
            // again.
            QTest::mouseClick(dlg_.VrnButton2, Qt::LeftButton);
            EXPECT_EQ(dlg_.txtRAServer->text(), "localhost:8020") << "Default Server";
            dlg_.txtRAServer->setText("mine.example.test:8020");
            // VrnButton3 opens the folder chooser, which chosen_ answers, and the label takes the
            // returned path.
            QTest::mouseClick(dlg_.VrnButton3, Qt::LeftButton);
            EXPECT_EQ(dlg_.lblDiskCacheDir->text().toStdString(), chosen);
        },
        dlg_.btnOK);
    EXPECT_EQ(r, mrOk);
    EXPECT_TRUE(StoredPrefs().EnableRemoteAudio);
    EXPECT_EQ(StoredPrefs().RemoteAudioServer, "mine.example.test:8020");
    EXPECT_EQ(StoredPrefs().DiskCacheDir, chosen);
    ASSERT_FALSE(main_.Applied.empty());
    // The last settings applied to the main form equal what OK stored.
    EXPECT_EQ(main_.Applied.back(), StoredPrefs());
    // The saved file holds both values under the RemoteAudio section. The empty default makes a
    // missing key fail the comparison.
    TIniFile ini(SettingsFileName());
    EXPECT_EQ(ini.ReadString("RemoteAudio", "RemoteAudioServer", ""), "mine.example.test:8020");
    EXPECT_EQ(ini.ReadString("RemoteAudio", "DiskCacheDir", ""), chosen);
}

TEST_F(RecitationDialogTest, ClearTempFilesAsksTheModule) {
    StoredPrefs().EnableRemoteAudio = true;
    // The recitation file is written enciphered: lines h0 to h3, then two .ram names.
    WriteFileLines(folder_.Path() + kRecitationFileName, [] {
        TStringList l = {"h0", "h1", "h2", "h3", "Q001001.ram", "Q001002.ram"};
        EncipherLines(l);
        return l;
    }());
    TQRemoteAudio module(nullptr, "");
    module.CacheFolder = folder_.Path() + "cache";
    module.Load();
    // The loaded module is handed to the dialog, so VrnButton4 clears the cache through it.
    dlg_.SetModule(&module);
    // Only Q001001.ram is both listed and present. keep.txt is not listed, and Q001002.ram is
    // listed but never created.
    for (const char* f : {"Q001001.ram", "keep.txt"})
        std::ofstream(folder_.Path() + "cache/" + f) << "x";
    // Declining the question must leave the cached file in place.
    msgAnswer_ = mrNo;
    Open([&] { QTest::mouseClick(dlg_.VrnButton4, Qt::LeftButton); }, dlg_.btnCancel);
    EXPECT_TRUE(fs::exists(folder_.Path() + "cache/Q001001.ram"));
    msgAnswer_ = mrYes;
    // Agreeing deletes the listed file, while keep.txt, which the table does not list, stays.
    Open([&] { QTest::mouseClick(dlg_.VrnButton4, Qt::LeftButton); }, dlg_.btnCancel);
    EXPECT_FALSE(fs::exists(folder_.Path() + "cache/Q001001.ram"));
    EXPECT_TRUE(fs::exists(folder_.Path() + "cache/keep.txt"));
}

TEST_F(RecitationDialogTest, EscapeOnTheClearQuestionKeepsTheFiles) {
    WriteFileLines(folder_.Path() + kRecitationFileName, [] {
        TStringList l = {"h0", "h1", "h2", "h3", "Q001001.ram"};
        EncipherLines(l);
        return l;
    }());
    TQRemoteAudio module(nullptr, "");
    module.CacheFolder = folder_.Path() + "cache";
    module.Load();
    std::ofstream(folder_.Path() + "cache/Q001001.ram") << "x";
    std::string question;
    // The question is shown here and Escape is pressed on it, so the answer comes from the message
    // dialog itself rather than from a fixed value.
    TScopedDialogSeam seam({[&](QDialog& d) -> std::optional<int> {
                                auto* m = dynamic_cast<TfrmMsgDlg*>(&d);
                                EXPECT_NE(m, nullptr);
                                if (m) question = m->lblMessage->text().toStdString();
                                d.show();
                                QTest::keyClick(&d, Qt::Key_Escape);
                                return d.result();
                            },
                            nullptr});
    // ClearCache is called on the module directly, with no settings dialog. After Escape it is
    // expected to return 0 and keep the file.
    EXPECT_EQ(module.ClearCache(), 0);
    EXPECT_TRUE(fs::exists(folder_.Path() + "cache/Q001001.ram"));
    EXPECT_NE(question.find("recitation table"), std::string::npos) << question;
}

TEST_F(RecitationDialogTest, TheQuestionBeforeClearing) {
    // Rendered for people to read: the message says what is deleted and where.
    TQRemoteAudio module(nullptr, "");
    module.CacheFolder = folder_.Path() + "cache";
    QImage shot;
    TScopedDialogSeam seam({[&](QDialog& d) -> std::optional<int> {
                                // Pending events are processed first so the grab shows the
                                // laid-out message.
                                QApplication::processEvents();
                                shot = d.grab().toImage();
                                return mrNo;
                            },
                            nullptr});
    module.ClearCache();
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(QString(HALVORA_BUILD_DIR) + "/screenshots");
    EXPECT_TRUE(shot.save(QString(HALVORA_BUILD_DIR) + "/screenshots/recitation-clear-question.png"));
}

} // namespace
