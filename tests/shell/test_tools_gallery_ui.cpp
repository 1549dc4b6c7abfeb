// SPDX-License-Identifier: GPL-3.0-or-later
// The reader tools over the shipped edition, rendered to PNG files under
// build/screenshots/ in a dark (Blue) and a light (Silver) scheme.
#include "controls/vrnbutton.h"
#include "desktop/dialogs_ui.h"
#include "shell/initform_ui.h"
#include "shell/mainform_ui.h"
#include "support/edition_fixture.h"
#include "support/scoped.h"
#include "tools/glossarywin_ui.h"
#include "tools/prefsdlg_ui.h"
#include "tools/tipsdlg_ui.h"
#include "util/fileutils.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Renders the glossary, tips and preferences windows in a dark and a light colour scheme and saves
// each as a PNG under the build folder's screenshots directory. One main window supplies the
// scheme and glossary the three tool windows are built from, and each pass stores a preference set
// and applies it before capturing. The glossary is driven and grabbed directly, while the modal
// tips and preferences dialogs are grabbed through a dialog seam while they are open. Shot
// processes pending events first so the grab shows the latest layout.
void Shot(QWidget& w, const QString& name) {
    QApplication::processEvents();
    const QString file = QString(HALVORA_BUILD_DIR) + "/screenshots/" + name;
    EXPECT_TRUE(w.grab().save(file)) << file.toStdString();
}

TEST(ToolsGallery, EachWindowInADarkAndALightScheme) {
    TScopedProgramFolder folder(HALVORA_PROGRAM_DIR);
    // mkpath also succeeds when the folder exists; without it every save in Shot would fail.
    QDir().mkpath(QString(HALVORA_BUILD_DIR) + "/screenshots");
    // Start from defaults so earlier tests' stored preferences cannot change how the windows first
    // appear.
    StoredPrefs() = DefaultPrefs();
    {
        TMainWindowOptions o;
        o.SelfCheck = std::make_unique<TPassingCheck>();
        TfrmInit init;
        TfrmMain w(&init, std::move(o));
        TfrmPrefsDlg prefs(&w);
        TfrmTipsDlg tips(w.Scheme, &w);
        TfrmGloss gloss(w.Glossary.get(), w.Scheme, &w);
        w.show();
        // Stopped right after show so its handler cannot fire inside Shot's processEvents and
        // change the windows mid-capture.
        w.tmrStartUp.stop();
        // Always starting at index 0 makes the click counts below land on the same tips every run.
        tips.RandomIndex = [](int) { return 0; };
        // Two passes: scBlue writes the "dark" files, scSilver the "light" ones.
        for (auto [scheme, name] : {std::pair<uint8_t, const char*>{scBlue, "dark"}, {scSilver, "light"}}) {
            THVPrefs p = DefaultPrefs();
            p.ColorScheme = scheme;
            p.ColorWordHL = scheme;
            // Stored before ApplySettings so anything reading the stored preferences agrees with
            // what is applied.
            StoredPrefs() = p;
            w.ApplySettings(p);

            // Fills the glossary with a word, a second search term and the spelling view so the
            // capture shows content rather than empty panes.
            gloss.ShowWord("Iblis", true);
            gloss.txtTerm2->setText("nuh");
            gloss.ShowWordQuery();
            gloss.btnProperSpelling->click();
            Shot(gloss, QString("glossary-%1.png").arg(name));
            gloss.hide();

            // The handler tells the dialogs apart by address: the tips dialog is paged before its
            // grab, anything else is taken to be the preferences dialog.
            TScopedDialogSeam seam({[&](QDialog& d) -> std::optional<int> {
                                        if (&d == &tips) {
                                            // The dark one at the third tip, the light one at
                                            // the longest, the last.
                                            for (int i = 0; i < (scheme == scBlue ? 2 : 10); ++i)
                                                tips.btnNext->click();
                                            Shot(d, QString("tips-%1.png").arg(name));
                                        } else {
                                            Shot(d, QString("preferences-%1.png").arg(name));
                                        }
                                        // Stands in for the user's answer, ending each modal
                                        // dialog.
                                        return mrCancel;
                                    },
                                    nullptr});
            tips.ShowTips();
            prefs.Execute();
        }
        // Called while the windows still exist, before the block ends and destroys them.
        SetPageReady(false);
    }
}

} // namespace
