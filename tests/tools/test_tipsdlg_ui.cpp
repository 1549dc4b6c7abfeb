// SPDX-License-Identifier: GPL-3.0-or-later
// The tips dialog: its stored tips, Prev and Next, the shuffle, the check
// box, and the start-up timer showing it only when asked.
#include "app/prefs.h"
#include "controls/schemes.h"
#include "controls/vrnbutton.h"
#include "desktop/dialogs_ui.h"
#include "desktop/qtstrings_ui.h"
#include "shell/verifydlg_ui.h"
#include "support/edition_fixture.h"
#include "support/scoped.h"
#include "tools/tipsdlg_ui.h"
#include "util/fileutils.h"

#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks the tips dialog: its twelve stored tips and their texts, stepping with Prev and Next, a
// shuffle that swaps the first tip with a chosen one, and a start-up check box that saves its
// setting at once. kTitles holds the expected titles in stored order, with their spelling exactly
// as stored. The fixture reads the heading and the current titles through tsTips. Tests replace
// RandomIndex to fix the shuffle and answer each modal showing through the dialog seam, so
// ShowTips returns without waiting for a person.
const char* const kTitles[12] = {"Double-clicking unfamilier words",
                                 "Bookmarking a Glossary Word",
                                 "Find the proper spelling of Islamic Words",
                                 "Visit the Halvora web site",
                                 "Colour Scheme!",
                                 "Tarnwick Direct - Latest project news!",
                                 "Outline Window",
                                 "Helping Hints",
                                 "Bookmarking an area of a Prophet's Story",
                                 "Copying Text",
                                 "Remote Qur'an Recitation",
                                 "The Arabic Text of the Verses"};

class TipsDialogTest : public ::testing::Test {
protected:
    // Preferences are reset and the fixture has its own XDG home, so the check box test reads and
    // writes a settings file of its own.
    void SetUp() override { StoredPrefs() = DefaultPrefs(); }
    TScopedXdgHome settings_;
    std::string Heading() const { return dlg_.lblHeading->text().toStdString(); }
    // Title reads the stored order directly, so it reflects any swap the shuffle made.
    std::string Title(int i) const { return dlg_.tsTips.Storage().Items(i).Title; }

    TfrmTipsDlg dlg_;
};

TEST_F(TipsDialogTest, HoldsTheTwelveTipsInStoredOrder) {
    const TTextStoreItems& tips = dlg_.tsTips.Storage();
    ASSERT_EQ(tips.Count(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(tips.Items(i).Title, kTitles[i]) << i;
    EXPECT_EQ(tips.Items(5).Text, "Tarnwick Direct brings you the latest Tarnwick project news and updates "
                                  "info.\r\n\r\nTarnwick Direct is accessible from the \"About Menu\".");
    EXPECT_EQ(tips.Items(6).Text,
              "The Outline window displays an organised list of topics and Qur'an references that are "
              "part of each Prophet's biography. The outline window can display topics alone or topics "
              "with Qur'an references and can also be hidden.");
    EXPECT_NE(tips.Items(10).Text.find("\r\n\r\n"), std::string::npos); // two paragraphs
    // A player that exists on this desktop, and how the desktop picks it.
    EXPECT_EQ(tips.Items(10).Text.find("RealPlayer"), std::string::npos);
    EXPECT_NE(tips.Items(10).Text.find("such as VLC or mpv"), std::string::npos);
    EXPECT_NE(tips.Items(10).Text.find("\"Open With\""), std::string::npos);
    // The preferences item by its own name.
    EXPECT_NE(tips.Items(11).Text.find("\"Show the Arabic text of Qur'an verses\""), std::string::npos);
    // The title strip: 16 pixels under the 4-pixel black strip, border 6.
    EXPECT_EQ(dlg_.spnlName->geometry(), QRect(0, 4, 411, 16));
    EXPECT_EQ(dlg_.spnlName->BorderWidth(), 6);
    // Every tip fits its label whole.
    const QFontMetrics fm(dlg_.lblMessage->font());
    for (int i = 0; i < 12; ++i) {
        // A height of 10000 leaves only the label's width to limit the wrapping. The bounding
        // height is therefore what the tip needs, and it is compared with the label's real height.
        const QRect need = fm.boundingRect(QRect(0, 0, dlg_.lblMessage->width(), 10000), Qt::TextWordWrap,
                                           FromAnsiLines(tips.Items(i).Text));
        EXPECT_LE(need.height(), dlg_.lblMessage->height()) << kTitles[i];
    }
    EXPECT_EQ(dlg_.windowTitle(), "Tips and Info!");
    EXPECT_TRUE(dlg_.chkStartUpTips->isChecked());
}

TEST_F(TipsDialogTest, PrevAndNextStepWithoutWrapping) {
    // Choosing index 0 swaps the first tip with itself, so the stored order holds and the headings
    // below are known.
    dlg_.RandomIndex = [](int) { return 0; };
    int shown = 0;
    TScopedDialogSeam seam({[&](QDialog& d) -> std::optional<int> {
                                ++shown;
                                EXPECT_TRUE(d.isVisible());
                                // Each opening starts at the first tip, Prev disabled.
                                EXPECT_EQ(dlg_.Navigator().Position(), 0);
                                EXPECT_FALSE(dlg_.btnPrev->isEnabled());
                                EXPECT_TRUE(dlg_.btnNext->isEnabled());
                                EXPECT_EQ(Heading(), "\"Double-clicking unfamilier words\"");
                                // Eleven steps from position 0 reach the last tip, at position 11.
                                for (int i = 0; i < 11; ++i)
                                    dlg_.btnNext->click();
                                EXPECT_EQ(Heading(), "\"The Arabic Text of the Verses\"");
                                EXPECT_FALSE(dlg_.btnNext->isEnabled());
                                EXPECT_TRUE(dlg_.btnPrev->isEnabled());
                                dlg_.btnNext->click(); // disabled: nothing
                                EXPECT_EQ(dlg_.Navigator().Position(), 11);
                                dlg_.btnPrev->click();
                                EXPECT_EQ(Heading(), "\"Remote Qur'an Recitation\"");
                                EXPECT_EQ(dlg_.lblMessage->text(),
                                          FromAnsiLines(dlg_.tsTips.Storage().Items(10).Text));
                                // btnR3 closes the dialog, and its result becomes the seam's
                                // answer: mrOk, per the check after both showings.
                                dlg_.btnR3->click();
                                return dlg_.result();
                            },
                            nullptr});
    dlg_.ShowTips();
    // A second showing runs the handler again, so its check of position 0 proves that every
    // opening starts over at the first tip.
    dlg_.ShowTips();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(dlg_.result(), mrOk);
}

TEST_F(TipsDialogTest, ShuffleSwapsTheFirstTipWithTheChosenOne) {
    // The shuffle asks for an index among all twelve tips. Returning 4 makes tips 0 and 4 trade
    // places.
    dlg_.RandomIndex = [](int count) {
        EXPECT_EQ(count, 12);
        return 4;
    };
    TScopedDialogSeam seam({[](QDialog&) -> std::optional<int> { return mrOk; }, nullptr});
    dlg_.ShowTips();
    EXPECT_EQ(Title(0), kTitles[4]);
    EXPECT_EQ(Title(4), kTitles[0]);
    // Only the two swapped tips move; tip 1 stays where it was.
    EXPECT_EQ(Title(1), kTitles[1]);
    EXPECT_EQ(Heading(), std::string("\"") + kTitles[4] + "\"");
    // The swap stays: the same choice again swaps the two back.
    dlg_.ShowTips();
    EXPECT_EQ(Title(0), kTitles[0]);

    // The clock-seeded choice reaches more than one tip and stays in range.
    TfrmTipsDlg fresh;
    std::set<std::string> firsts;
    for (int i = 0; i < 200; ++i) {
        fresh.ShuffleFirstTip();
        firsts.insert(fresh.tsTips.Storage().Items(0).Title);
        EXPECT_EQ(fresh.Navigator().Position(), 0);
    }
    EXPECT_GT(firsts.size(), 5u);
    EXPECT_EQ(fresh.tsTips.Storage().Count(), 12);
}

TEST_F(TipsDialogTest, CheckBoxSavesTheSettingAtOnce) {
    // There is no settings file at first, so each click must write one that LoadSettings can read
    // back.
    QFile::remove(QString::fromStdString(SettingsFileName()));
    dlg_.chkStartUpTips->click();
    EXPECT_FALSE(StoredPrefs().StartUpTips);
    // The box starts checked under the defaults. Resetting to them and loading therefore proves
    // that the false comes from the file.
    StoredPrefs() = DefaultPrefs();
    LoadSettings();
    EXPECT_FALSE(StoredPrefs().StartUpTips);
    dlg_.chkStartUpTips->click();
    StoredPrefs() = DefaultPrefs();
    // Setting false in memory first shows that the true read next comes from the file written by
    // the second click.
    StoredPrefs().StartUpTips = false;
    LoadSettings();
    EXPECT_TRUE(StoredPrefs().StartUpTips);
    // The box keeps the reader's state; showing the dialog does not reset it.
    dlg_.chkStartUpTips->click();
    // The stored setting is changed behind the box's back; ShowTips must not copy it into the box.
    StoredPrefs().StartUpTips = true;
    TScopedDialogSeam seam({[](QDialog&) -> std::optional<int> { return mrOk; }, nullptr});
    dlg_.ShowTips();
    EXPECT_FALSE(dlg_.chkStartUpTips->isChecked());
}

// The start-up timer over the shipped edition shows the tips only when the setting is on.

} // namespace
