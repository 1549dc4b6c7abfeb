// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/vrnbutton.h"
#include "desktop/dialogs_ui.h"
#include "platform/uihooks.h"
#include "shell/verifydlg_ui.h"
#include "storage/verification.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>

#include <functional>
#include <string>
#include <vector>

namespace {

// Tests the verification dialog, which runs the modules registered with a TVerificationManager and
// ticks each one's line in a checklist. TFakeModule stands in for a module: its Verify counts
// calls, inspects the dialog mid-run through a reference to the fixture's dlgRef, posts status
// text and raises a fatal failure when not intact. The fixture swaps in verification handlers that
// record severe headings and count terminations, restoring the previous ones afterwards. Modal
// runs go through TScopedDialogSeam, whose handler clicks buttons and reads state while the dialog
// is open, and Boxes reads tick marks from the rendered pixels.
class TFakeModule : public TVerifiableObject {
public:
    // Holding a reference to the fixture's pointer lets modules created in SetUp see the dialog
    // once a test assigns dlgRef later.
    TFakeModule(std::string name, TfrmVerifydlg*& dlg) : FName(std::move(name)), FDlg(dlg) {}
    bool Verify() override {
        ++Calls;
        if (FDlg) {
            // Once either button is seen enabled in any call, the flag stays true.
            ButtonsEnabledDuringRun =
                ButtonsEnabledDuringRun || FDlg->btnOK->isEnabled() || FDlg->btnVerify->isEnabled();
            // Only the first row is read, so module 0's value reflects the list at the start of
            // its latest run.
            TickedBefore = FDlg->chklbxVerify->item(0)->checkState() == Qt::Checked;
        }
        if (OnVerify) OnVerify();
        ShowVerifyItemText("checking " + FName);
        // Even with several broken modules over several runs, the tests expect this to reach the
        // handlers once in total.
        if (!Intact) FatalVerificationFailure();
        return Intact;
    }
    std::string GetName() override { return FName; }
    bool Intact = true;
    std::function<void()> OnVerify;
    int Calls = 0;
    bool ButtonsEnabledDuringRun = false;
    bool TickedBefore = false;

private:
    std::string FName;
    TfrmVerifydlg*& FDlg;
};

class VerifyDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFailureShown();
        // The previous handlers are kept so TearDown can put them back.
        previous = SetVerificationHandlers({
            [this](const std::string& heading, const std::string&) { severe.push_back(heading); },
            [this] { ++terminations; },
        });
        // Array order is list order; tests address modules by these indices (2, 4, 5).
        const char* names[6] = {"Program Integrity Self-Check",   "Main Documents Module",
                                "Internal Qur'an Translation",    "Prophets Biographies Module",
                                "Remote Audio Recitation Module", "Glossary Module"};
        // All modules are created here, before any test registers them, and the vector is not
        // grown afterwards.
        for (const char* n : names)
            modules.emplace_back(n, dlgRef);
    }
    void TearDown() override {
        SetVerificationHandlers(previous);
        ResetFailureShown();
    }
    void RegisterAll() {
        for (auto& m : modules)
            manager.Register(m);
    }
    // 1 for a checked row, 0 otherwise; the count comes from the widget, so a module listed twice
    // gives two entries.
    std::vector<int> Ticks(TfrmVerifydlg& dlg) {
        std::vector<int> t;
        for (int i = 0; i < dlg.chklbxVerify->count(); ++i)
            t.push_back(dlg.chklbxVerify->item(i)->checkState() == Qt::Checked);
        return t;
    }

    std::vector<TFakeModule> modules;
    TVerificationManager manager;
    // Stays null in tests that never assign it, and the fake modules then skip their dialog
    // checks.
    TfrmVerifydlg* dlgRef = nullptr;
    std::vector<std::string> severe;
    int terminations = 0;
    TVerificationHandlers previous;
};

TEST_F(VerifyDlgTest, AutomaticRunTicksEveryModuleAndClosesItself) {
    RegisterAll();
    TfrmVerifydlg dlg(nullptr, nullptr, &manager);
    dlgRef = &dlg;
    std::vector<int> ticksAtClose;
    QString statusAtClose;
    QObject::connect(&dlg, &QDialog::finished, [&] {
        ticksAtClose = Ticks(dlg);
        statusAtClose = dlg.lblItem_ID->text();
    });
    QElapsedTimer clock;
    clock.start();
    dlg.AutoVerify(); // runs for real: the timer starts the run, the run closes the dialog
    const qint64 took = clock.elapsed();
    EXPECT_FALSE(dlg.isVisible());
    // A completed automatic run clears AutoClose.
    EXPECT_FALSE(dlg.AutoClose);
    EXPECT_EQ(ticksAtClose, std::vector<int>(6, 1));
    EXPECT_EQ(statusAtClose, QStringLiteral("Verification Complete - Passed."));
    // The timer's half second, then a pause after each of the six modules.
    EXPECT_GE(took, 500 + 6 * TfrmVerifydlg::kModulePauseMs);
    for (auto& m : modules) {
        EXPECT_EQ(m.Calls, 1);
        EXPECT_FALSE(m.ButtonsEnabledDuringRun);
    }
    EXPECT_TRUE(severe.empty());
}

TEST_F(VerifyDlgTest, ManualRunsRefillTheListAndFailuresAreReportedOnce) {
    // With modules 2 and 5 broken, each run should tick {1,1,0,1,1,0}.
    modules[2].Intact = false;
    modules[5].Intact = false;
    RegisterAll();
    TfrmVerifydlg dlg(nullptr, nullptr, &manager);
    dlgRef = &dlg;
    std::vector<std::vector<int>> ticks;
    std::vector<QString> status;
    QString firstStatus;
    // Runs while ShowVerify's modal dialog is open: two manual runs, then OK, whose result becomes
    // the modal result.
    TScopedDialogSeam seam{{[&](QDialog&) -> std::optional<int> {
                                firstStatus = dlg.lblItem_ID->text();
                                for (int run = 0; run < 2; ++run) {
                                    dlg.btnVerify->click();
                                    ticks.push_back(Ticks(dlg));
                                    status.push_back(dlg.lblItem_ID->text());
                                    EXPECT_TRUE(dlg.btnOK->isEnabled());
                                    EXPECT_TRUE(dlg.isVisible()); // a manual run stays open
                                }
                                dlg.btnOK->click();
                                return dlg.result();
                            },
                            {}}};
    dlg.ShowVerify();
    // Read before any run, so this is the dialog's initial prompt.
    EXPECT_EQ(firstStatus, QStringLiteral("Click on \"Verify Now\" to start..."));
    ASSERT_EQ(ticks.size(), 2u);
    const std::vector<int> expected = {1, 1, 0, 1, 1, 0};
    EXPECT_EQ(ticks[0], expected);
    EXPECT_EQ(ticks[1], expected);
    // The second run starts from an unticked list.
    EXPECT_FALSE(modules[0].TickedBefore);
    for (const QString& s : status)
        EXPECT_NE(s, QStringLiteral("Verification Complete - Passed."));
    // After run one the label keeps the last module's own text, not a completion message.
    EXPECT_EQ(status[0], QStringLiteral("checking Glossary Module")); // modules' own status text
    // Two broken modules over two runs still give a single report and a single termination.
    EXPECT_EQ(severe, std::vector<std::string>{"Verification Failed!"});
    EXPECT_EQ(terminations, 1);
    for (auto& m : modules)
        EXPECT_EQ(m.Calls, 2);
}

// What each line of the list shows: a box, and a tick in it.
std::vector<std::pair<bool, bool>> Boxes(TfrmVerifydlg& dlg) {
    // visualItemRect returns viewport coordinates, so they index this image directly.
    const QImage img = dlg.chklbxVerify->viewport()->grab().toImage();
    std::vector<std::pair<bool, bool>> lines;
    for (int i = 0; i < dlg.chklbxVerify->count(); ++i) {
        const QRect row = dlg.chklbxVerify->visualItemRect(dlg.chklbxVerify->item(i));
        int silver = 0, white = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x < row.left() + 20; ++x) {
                const QColor c = img.pixelColor(x, y);
                silver += c == QColor(0xC0, 0xC0, 0xC0);
                // Bright pixels are counted only when they are not the silver itself, so the box's
                // fill cannot count as a tick.
                white += c.lightness() > 200 && c != QColor(0xC0, 0xC0, 0xC0);
            }
        // A row with 50 silver and 3 bright pixels reads {true, false}: a box without a tick.
        lines.push_back({silver >= 40, white > 4});
    }
    return lines;
}

// Unlike the gallery test's Shot, this one creates the folder itself and does not process events
// first.
void Shot(QWidget& w, const char* name) {
    const QString folder = QStringLiteral(HALVORA_BUILD_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(w.grab().save(folder + "/" + name)) << name;
}

TEST_F(VerifyDlgTest, BoxesShowUntickedAndTickedBeforeDuringAndAfterAFailedRun) {
    modules[2].Intact = false;
    RegisterAll();
    TfrmVerifydlg dlg(nullptr, nullptr, &manager);
    dlgRef = &dlg;
    using Lines = std::vector<std::pair<bool, bool>>;
    Lines before, during, after;
    // Fires inside module 4's Verify, after modules 0 to 3 have run.
    modules[4].OnVerify = [&] {
        during = Boxes(dlg);
        Shot(dlg, "verify_during.png");
    };
    TScopedDialogSeam seam{{[&](QDialog&) -> std::optional<int> {
                                dlg.show();
                                before = Boxes(dlg);
                                Shot(dlg, "verify_before.png");
                                dlg.btnVerify->click();
                                after = Boxes(dlg);
                                Shot(dlg, "verify_after_failure.png");
                                dlg.btnOK->click();
                                return dlg.result();
                            },
                            {}}};
    dlg.ShowVerify();
    const std::pair<bool, bool> box{true, false}, ticked{true, true};
    EXPECT_EQ(before, Lines(6, box));
    // Modules 0, 1 and 3 are ticked, broken module 2 is not, module 4 is still running and module
    // 5 has not started.
    EXPECT_EQ(during, (Lines{ticked, ticked, box, ticked, box, box}));
    // Modules 4 and 5 are ticked once the run finishes; only the broken module 2 stays unticked.
    EXPECT_EQ(after, (Lines{ticked, ticked, box, ticked, ticked, ticked}));
    EXPECT_EQ(terminations, 1);
}

TEST_F(VerifyDlgTest, ModuleRegisteredTwiceIsListedAndCheckedTwice) {
    // The manager accepts the same module twice; the dialog lists and verifies it once per
    // registration.
    manager.Register(modules[0]);
    manager.Register(modules[0]);
    TfrmVerifydlg dlg(nullptr, nullptr, &manager);
    TScopedDialogSeam seam{{[&](QDialog&) -> std::optional<int> {
                                dlg.btnVerify->click();
                                // Returns without clicking OK; the run has already finished inside
                                // the click.
                                return 1;
                            },
                            {}}};
    dlg.ShowVerify();
    EXPECT_EQ(dlg.chklbxVerify->count(), 2);
    EXPECT_EQ(Ticks(dlg), (std::vector<int>{1, 1}));
    EXPECT_EQ(modules[0].Calls, 2);
}

TEST_F(VerifyDlgTest, BusyDialogCannotBeClosedAndSetBusyTogglesButtons) {
    TfrmVerifydlg dlg(nullptr, nullptr, &manager);
    dlg.show();
    // Busy disables both buttons.
    dlg.SetBusy(true);
    EXPECT_FALSE(dlg.btnOK->isEnabled());
    EXPECT_FALSE(dlg.btnVerify->isEnabled());
    // A close request while busy is ignored, leaving the dialog visible.
    dlg.close();
    EXPECT_TRUE(dlg.isVisible());
    dlg.SetBusy(false);
    EXPECT_TRUE(dlg.btnVerify->isEnabled());
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    // The modules' status hook reaches the program's dialog, and a second
    // dialog coming and going does not take it away.
    { TfrmVerifydlg other(nullptr, nullptr, &manager); }
    // Any text passed to the hook appears verbatim in lblItem_ID.
    ShowVerifyItemText("5A1C-99E0-0000-2710");
    EXPECT_EQ(dlg.lblItem_ID->text(), QStringLiteral("5A1C-99E0-0000-2710"));
}

TEST_F(VerifyDlgTest, StatusHookGoesWithTheDialog) {
    {
        TfrmVerifydlg dlg(nullptr, nullptr, &manager);
        // With no other dialog alive, constructing one publishes it in frmVerifydlg.
        EXPECT_EQ(frmVerifydlg, &dlg);
    }
    EXPECT_EQ(frmVerifydlg, nullptr);
    // With frmVerifydlg null the call must do nothing; the test passes by not crashing.
    ShowVerifyItemText("nobody shows this"); // must not reach a freed dialog
}

} // namespace
