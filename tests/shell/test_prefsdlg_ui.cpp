// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences dialog over the main window of the shipped edition: the
// preview in every window, Cancel, Defaults and OK, a stored value that
// matches no colour; and the menu items and page links of the reader tools.
#include "controls/schemes.h"
#include "controls/vrnbutton.h"
#include "controls/vrnhtml.h"
#include "desktop/dialogs_ui.h"
#include "desktop/pictures_ui.h"
#include "desktop/qtstrings_ui.h"
#include "platform/profile.h"
#include "shell/initform_ui.h"
#include "shell/mainform_ui.h"
#include "shell/msgdlg_ui.h"
#include "support/edition_fixture.h"
#include "support/scoped.h"
#include "support/write_failures.h"
#include "tools/glossarywin_ui.h"
#include "tools/prefsdlg_ui.h"
#include "tools/tipsdlg_ui.h"
#include "util/fileutils.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

// A point of the panel's wallpaper clear of its border and of the
// captions, which all start at the left.
QPoint Sample(QWidget* panel) {
    // For a panel 300 pixels wide, the sample point is (280, 10).
    return {panel->width() - 20, 10};
}
QRgb PanelPixel(QWidget* panel) {
    // The panel is grabbed as drawn, wallpaper and all.
    return panel->grab().toImage().pixel(Sample(panel));
}
QRgb TilePixel(int scheme, QWidget* panel) {
    const QImage tile = WallpaperTile(scheme);
    // The wallpaper repeats the tile, so a panel point is folded into the tile by the modulo. On a
    // 64-pixel-wide tile, x = 280 maps to 24.
    return tile.pixel(Sample(panel).x() % tile.width(), Sample(panel).y() % tile.height());
}

// Builds a shown main window with its preferences, tips and glossary windows on fresh settings.
// StoredPrefs is shared program state, so each test starts from the defaults.
class PrefsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Removing the file lets later tests check whether Cancel or a failed save created one.
        QFile::remove(QString::fromStdString(SettingsFileName()));
        StoredPrefs() = DefaultPrefs();
        TMainWindowOptions o;
        // A passing self-check replaces the real one for the test.
        o.SelfCheck = std::make_unique<TPassingCheck>();
        main_ = std::make_unique<TfrmMain>(&init_, std::move(o));
        prefs_ = std::make_unique<TfrmPrefsDlg>(main_.get());
        // The tips and glossary windows are given the main window's Scheme, so their panels follow
        // a scheme change made in the dialog.
        tips_ = std::make_unique<TfrmTipsDlg>(main_->Scheme, main_.get());
        gloss_ = std::make_unique<TfrmGloss>(main_->Glossary.get(), main_->Scheme, main_.get());
        main_->show();
        // Stopping the timer keeps its timed start-up work from firing during the test.
        main_->tmrStartUp.stop();
    }
    // The child windows go before main_, their Qt parent, so each one is destroyed only once.
    // SetPageReady(false) clears page state shared with the next test.
    void TearDown() override {
        gloss_.reset();
        tips_.reset();
        prefs_.reset();
        main_.reset();
        SetPageReady(false);
    }
    // Every scheme panel of every window shows the tile of this scheme.
    void ExpectPanels(int scheme) {
        // Five panels across the main, glossary and tips windows. Each one is compared with the
        // tile at its own sample point.
        for (QWidget* p : std::initializer_list<QWidget*>{main_->spnlMain, main_->spnlName, main_->spnlTitle,
                                                          gloss_->spnlName, tips_->spnlName})
            EXPECT_EQ(PanelPixel(p), TilePixel(scheme, p))
                << p->objectName().toStdString() << " of " << p->window()->objectName().toStdString();
    }
    // Runs the dialog, answering it with the given steps.
    int Run(const std::function<void()>& steps) {
        // Stays -1 if the dialog never reaches the seam.
        int result = -1;
        // The seam exists only during Run. The steps run while the dialog is modal, and the result
        // is read after them, so it reflects whichever button the steps pressed.
        TScopedDialogSeam seam({[&](QDialog& d) -> std::optional<int> {
                                    EXPECT_EQ(&d, prefs_.get());
                                    steps();
                                    result = d.result();
                                    return result;
                                },
                                nullptr});
        // Execute returns once the seam handler has returned.
        prefs_->Execute();
        return result;
    }
    bool Checked(const char* item) {
        // Returns false when no item has exactly this caption.
        auto found = prefs_->chklbxGen->findItems(item, Qt::MatchExactly);
        return !found.isEmpty() && found.front()->checkState() == Qt::Checked;
    }

    // A settings file of the test's own.
    TScopedXdgHome home_;
    // home_ and folder_ are declared before init_ and main_. The settings location and program
    // folder are therefore redirected before any window is built, and stay redirected until after
    // the windows are destroyed.
    TScopedProgramFolder folder_{HALVORA_PROGRAM_DIR};
    TfrmInit init_;
    std::unique_ptr<TfrmMain> main_;
    std::unique_ptr<TfrmPrefsDlg> prefs_;
    std::unique_ptr<TfrmTipsDlg> tips_;
    std::unique_ptr<TfrmGloss> gloss_;
};

TEST_F(PrefsDialogTest, PreviewReachesEveryWindowAndCancelRestoresTheStoredColours) {
    // If the two tiles matched at this point, the panel checks could not tell the schemes apart.
    ASSERT_NE(TilePixel(scBlue, tips_->spnlName), TilePixel(scPurple, tips_->spnlName));
    ExpectPanels(scBlue);
    main_->SelectProphet(1);
    int result = Run([&] {
        EXPECT_TRUE(prefs_->SchemeRadios[scBlue]->isChecked());
        EXPECT_TRUE(prefs_->HighlightRadios[scSilver]->isChecked());
        EXPECT_TRUE(Checked("Show tips on startup"));
        EXPECT_FALSE(Checked("Maximise on startup"));
        // Pressing a swatch checks its radio button and applies the scheme at once as a preview,
        // before OK.
        QTest::mousePress(prefs_->SchemeSwatches[scPurple], Qt::LeftButton);
        EXPECT_TRUE(prefs_->SchemeRadios[scPurple]->isChecked());
        EXPECT_EQ(main_->AppliedSettings().ColorScheme, scPurple);
        ExpectPanels(scPurple);
        prefs_->HighlightRadios[scGreen]->click();
        // The highlight choice reaches the glossary and the browser as the same colour value.
        EXPECT_EQ(gloss_->LinkColour(), 25600u);
        EXPECT_EQ(main_->Browser->palette().color(QPalette::Link), ColorFromRef(25600));
        // The banner follows the working copy while the dialog shows.
        ASSERT_NE(BannerPicture(scGreen).convertToFormat(QImage::Format_RGB32).pixel(1, 1),
                  BannerPicture(scSilver).convertToFormat(QImage::Format_RGB32).pixel(1, 1));
        // The browser's Border.bmp request is served from the working copy's banner.
        EXPECT_EQ(main_->BrowserImageRequest("Border.bmp").pixel(1, 1),
                  BannerPicture(scGreen).convertToFormat(QImage::Format_RGB32).pixel(1, 1));
        EXPECT_EQ(main_->lblChapter->text(), "Prophet Adam [Adam]"); // same page
        prefs_->btnCancel->click();
    });
    // Cancel answers mrCancel and puts back the stored settings. It writes no file, because SetUp
    // removed it.
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(main_->AppliedSettings(), StoredPrefs());
    EXPECT_EQ(gloss_->LinkColour(), HighlightColour(scSilver));
    ExpectPanels(scBlue);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(SettingsFileName())));

    // Escape undoes the preview as well.
    Run([&] {
        prefs_->SchemeRadios[scAqua]->click();
        ExpectPanels(scAqua);
        // Escape rejects the dialog, which restores the stored settings just as Cancel does.
        QTest::keyClick(prefs_.get(), Qt::Key_Escape);
    });
    ExpectPanels(scBlue);
    EXPECT_EQ(main_->AppliedSettings(), StoredPrefs());
}

// The Arabic option shows on the page at once; Cancel takes it away again,
// OK keeps and stores it.
TEST_F(PrefsDialogTest, ArabicTextPreviewsAtOnceAndOkStoresIt) {
    main_->SelectProphet(1);
    // True when any character lies in the Arabic block, U+0600 to U+06FF.
    auto arabicShown = [&] {
        const QString text = main_->Browser->toPlainText();
        return std::any_of(text.begin(), text.end(),
                           [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
    };
    const char* const item = "Show the Arabic text of Qur'an verses";
    // The first pass cancels, so the second pass still starts unchecked, and then presses OK.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        Run([&] {
            auto found = prefs_->chklbxGen->findItems(item, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            EXPECT_FALSE(Checked(item));
            EXPECT_FALSE(arabicShown());
            found.front()->setCheckState(Qt::Checked);
            EXPECT_TRUE(main_->AppliedSettings().ShowArabic);
            EXPECT_TRUE(arabicShown());
            EXPECT_EQ(main_->lblChapter->text(), "Prophet Adam [Adam]"); // same page
            EXPECT_FALSE(StoredPrefs().ShowArabic);
            (ok ? prefs_->btnOK : prefs_->btnCancel)->click();
        });
        // Only OK stores the option. After Cancel, the preview is gone and no settings file
        // exists.
        EXPECT_EQ(StoredPrefs().ShowArabic, ok);
        EXPECT_EQ(arabicShown(), ok);
        if (!ok) {
            EXPECT_FALSE(QFile::exists(QString::fromStdString(SettingsFileName())));
        }
    }
    // The OK pass wrote the option to the settings file.
    EXPECT_TRUE(TIniFile(SettingsFileName()).ReadBool("General", "ShowArabic", false));
    // The five general options fit their list without scrolling.
    EXPECT_EQ(prefs_->chklbxGen->count(), 5);
    // The last item's rectangle must lie within the viewport, and the list must end above Label2.
    const QRect last = prefs_->chklbxGen->visualItemRect(prefs_->chklbxGen->item(4));
    EXPECT_LE(last.bottom(), prefs_->chklbxGen->viewport()->height());
    EXPECT_LT(prefs_->chklbxGen->geometry().bottom(), prefs_->Label2->geometry().top());
}

TEST_F(PrefsDialogTest, DefaultsThenOkWritesTheDefaults) {
    // Each field differs from the defaults, so Defaults has something to change in every one of
    // them.
    THVPrefs mine;
    mine.StartUpTips = false;
    mine.Maximise = true;
    mine.NewsOnStart = false;
    mine.ColorScheme = scGreen;
    mine.ColorWordHL = scAqua;
    mine.EnableRemoteAudio = true;
    mine.RemoteAudioServer = "recite.test:99";
    mine.DiskCacheDir = "/tmp/elsewhere";
    StoredPrefs() = mine;
    main_->ApplySettings(mine);
    int result = Run([&] {
        EXPECT_FALSE(Checked("Show tips on startup"));
        EXPECT_TRUE(Checked("Maximise on startup"));
        EXPECT_TRUE(prefs_->SchemeRadios[scGreen]->isChecked());
        EXPECT_TRUE(prefs_->HighlightRadios[scAqua]->isChecked());
        // Defaults leaves the dialog open. It replaces the working copy with the defaults and
        // previews the colours, but stores nothing.
        prefs_->btnDefaults->click();
        EXPECT_TRUE(prefs_->isVisible());
        EXPECT_EQ(prefs_->WorkingCopy(), DefaultPrefs());
        EXPECT_TRUE(Checked("Show tips on startup"));
        EXPECT_TRUE(Checked("News on startup (if connected)"));
        EXPECT_TRUE(prefs_->SchemeRadios[scBlue]->isChecked());
        ExpectPanels(scBlue);           // previewed
        EXPECT_EQ(StoredPrefs(), mine); // nothing stored yet
        // An option changes nothing visible until OK.
        prefs_->chklbxGen->item(2)->setCheckState(Qt::Unchecked);
        EXPECT_TRUE(main_->AppliedSettings().NewsOnStart);
        prefs_->btnOK->click();
    });
    EXPECT_EQ(result, mrOk);
    THVPrefs expected = DefaultPrefs();
    expected.NewsOnStart = false;
    EXPECT_EQ(StoredPrefs(), expected);
    EXPECT_EQ(main_->AppliedSettings(), expected);
    // StoredPrefs is overwritten, then reloaded from disk. This proves the values came from the
    // file and not from memory.
    StoredPrefs() = mine;
    LoadSettings();
    EXPECT_EQ(StoredPrefs(), expected); // the file holds the defaults, server and folder too
    TIniFile ini(SettingsFileName());
    EXPECT_EQ(ini.ReadString("RemoteAudio", "RemoteAudioServer", ""), DefaultPrefs().RemoteAudioServer);
    // The default scheme, blue, is written as "3".
    EXPECT_EQ(ini.ReadString("ColorScheme", "ColorScheme", ""), "3");
}

TEST_F(PrefsDialogTest, StoredSchemeOfNineMatchesNoButtonAndOkStoresGold) {
    // 9 matches no scheme button. Applying it gives the green wallpaper and the gold highlight
    // colour.
    StoredPrefs().ColorScheme = 9;
    StoredPrefs().ColorWordHL = 9;
    main_->ApplySettings(StoredPrefs());
    // Above 5: the green wallpaper but the gold highlight.
    ExpectPanels(scGreen);
    EXPECT_EQ(gloss_->LinkColour(), 31097u);
    // The dialog treats 9 as gold for both radio groups, so OK stores scGold in both fields.
    Run([&] {
        EXPECT_TRUE(prefs_->SchemeRadios[scGold]->isChecked());
        EXPECT_TRUE(prefs_->HighlightRadios[scGold]->isChecked());
        prefs_->btnOK->click();
    });
    EXPECT_EQ(StoredPrefs().ColorScheme, scGold);
    EXPECT_EQ(StoredPrefs().ColorWordHL, scGold);
    ExpectPanels(scGold);
}

// OK on a full disk: the reader is told, the settings file the reader had is
// untouched, and the program goes on with the chosen colours for this session.
TEST_F(PrefsDialogTest, SettingsThatCannotBeSavedAreReportedAndTheFileKept) {
    // Saving first leaves a file whose exact bytes can be compared after the failed save.
    SaveSettings();
    std::string before;
    ASSERT_TRUE(ReadFileBytes(SettingsFileName(), before));
    std::vector<std::pair<std::string, std::string>> reports;
    // One handler answers both dialogs. A message dialog is recorded and answered mrOk. The
    // preferences dialog gets green checked and OK clicked while the disk is full.
    TScopedDialogSeam seam({[&](QDialog& d) -> std::optional<int> {
                                if (auto* m = dynamic_cast<TfrmMsgDlg*>(&d)) {
                                    reports.push_back({m->lblHeading->text().toStdString(),
                                                       m->lblMessage->text().toStdString()});
                                    return mrOk;
                                }
                                prefs_->SchemeRadios[scGreen]->setChecked(true);
                                // The full disk lasts only until the handler returns, so it covers
                                // the save triggered by OK.
                                TFullDisk full(16);
                                QTest::mouseClick(prefs_->btnOK, Qt::LeftButton);
                                return d.result();
                            },
                            nullptr});
    prefs_->Execute();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, "A Software Error has occured!");
    // The report names the settings file that could not be written.
    EXPECT_NE(reports[0].second.find("Unable to write to " + SettingsFileName()), std::string::npos)
        << reports[0].second;
    std::string after;
    ASSERT_TRUE(ReadFileBytes(SettingsFileName(), after));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(main_->isVisible());
    // The failed write still leaves the chosen colours in memory for the session.
    EXPECT_EQ(StoredPrefs().ColorScheme, scGreen);
    ExpectPanels(scGreen);
}

TEST_F(PrefsDialogTest, MenuItemsAndFeatureLinksOpenTheReaderTools) {
    std::vector<std::string> opened;
    TScopedDialogSeam seam({[&](QDialog& d) -> std::optional<int> {
                                opened.push_back(d.objectName().toStdString());
                                return mrCancel;
                            },
                            nullptr});
    // Searches every top-level menu for an action with exactly this caption and triggers the first
    // one found. The test fails if there is none.
    auto trigger = [&](const char* caption) {
        for (QAction* menu : main_->menuBar()->actions())
            for (QAction* a : menu->menu()->actions())
                if (a->text() == caption) return a->trigger();
        ADD_FAILURE() << caption;
    };
    trigger("Preferences");
    trigger("Display Tips and Info");
    EXPECT_EQ(opened, (std::vector<std::string>{"frmPrefsDlg", "frmTipsDlg"}));
    trigger("Glossary of Islamic Terms");
    // The glossary is shown as a window, not handed to the seam. Opened from the menu, its word
    // query panel stays hidden.
    EXPECT_TRUE(gloss_->isVisible());
    EXPECT_FALSE(gloss_->pnlWordQuery->isVisible());
    gloss_->hide();

    // The page links open the same dialogs as the menu, adding entries 3 and 4.
    main_->DispatchLink("FEAT_PREFS");
    main_->DispatchLink("FEAT_TIPS");
    EXPECT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[2], "frmPrefsDlg");
    EXPECT_EQ(opened[3], "frmTipsDlg");
    // This link opens the glossary with its word query panel showing.
    main_->DispatchLink("FEAT_WORD_SPELL");
    EXPECT_TRUE(gloss_->isVisible());
    EXPECT_TRUE(gloss_->pnlWordQuery->isVisible());
    gloss_->hide();
    main_->DispatchLink("FEAT_GLOSSARY");
    EXPECT_TRUE(gloss_->isVisible());
}

} // namespace
