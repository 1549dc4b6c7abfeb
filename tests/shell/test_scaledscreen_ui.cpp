// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a 1280 by 800 screen at 150 % and 200 % scaling: it fits
// the screen and every control lies on it. Each scale runs in a process of its
// own (the scale is fixed when the application starts): this file's own
// program, asked for the measuring test, which is disabled for a plain run.
#include "desktop/dialogs_ui.h"
#include "shell/initform_ui.h"
#include "shell/mainform_ui.h"
#include "support/edition_fixture.h"
#include "support/shipped_edition.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Set in the measuring process: the scale it runs at.
const char* const kScaleVariable = "HALVORA_TEST_SCALE";

// The leading DISABLED_ keeps a plain run from picking this test up; it runs only in the child
// that FitsAtOneAndAHalfAndTwice starts with gtest_also_run_disabled_tests and a filter naming
// just this test.
TEST(ScaledScreen, DISABLED_EveryControlOfTheMainWindowLiesOnTheScreen) {
    const char* scale = std::getenv(kScaleVariable);
    ASSERT_NE(scale, nullptr) << "run by ScaledScreen.FitsAtOneAndAHalfAndTwice with the screen it sets up";
    TShippedEditionScope edition;
    // Every dialog shown is answered with 1 so start-up cannot stop on a modal window; no
    // file-dialog answer is given.
    TScopedDialogSeam seam({[](QDialog&) -> std::optional<int> { return 1; }, nullptr});
    TMainWindowOptions o;
    o.SelfCheck = std::make_unique<TPassingCheck>();
    TfrmInit init;
    TfrmMain w(&init, std::move(o));
    w.show();
    // Measuring waits until the start-up steps have run, so the layout checked is the one the
    // reader would see.
    QSignalSpy finished(&w, &TfrmMain::StartUpFinished);
    ASSERT_TRUE(finished.wait(5000));
    w.SelectProphet(12);
    QApplication::processEvents();
    const QRect screen = w.screen()->availableGeometry();
    // At 1.5 the 1280 by 800 screen is about 853 by 533 logical pixels, at 2 it is 640 by 400;
    // both are narrower than 880.
    EXPECT_LT(screen.width(), 880) << "the test screen is smaller than the window's usual minimum";
    EXPECT_TRUE(screen.contains(w.frameGeometry()))
        << "window " << w.frameGeometry().width() << "x" << w.frameGeometry().height();
    int checked = 0;
    for (QWidget* c : w.findChildren<QWidget*>()) {
        // Hidden, zero-sized and separate top-level widgets take no place inside the main window,
        // so they are left out.
        if (!c->isVisible() || c->isWindow() || c->size().isEmpty()) continue;
        // The widget's origin mapped to global coordinates plus its size gives its box in the same
        // space as the available geometry.
        const QRect global(c->mapToGlobal(QPoint(0, 0)), c->size());
        EXPECT_TRUE(screen.contains(global))
            << c->metaObject()->className() << " " << c->objectName().toStdString() << " at " << global.x()
            << "," << global.y() << " " << global.width() << "x" << global.height();
        ++checked;
    }
    // The floor keeps the test from passing when few controls are visible.
    EXPECT_GT(checked, 30);
    if (std::string(scale) == "1.5") {
        QDir().mkpath(QString(HALVORA_BUILD_DIR) + "/screenshots");
        EXPECT_TRUE(w.grab().save(QString(HALVORA_BUILD_DIR) + "/screenshots/main-scale-1.5-1280x800.png"));
    }
    SetPageReady(false);
}

TEST(ScaledScreen, FitsAtOneAndAHalfAndTwice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath("screen.json");
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The offscreen platform reads this as one screen at 96 dpi and device pixel ratio 1, so any
    // scaling comes from QT_SCALE_FACTOR alone.
    f.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1280, "height": 800,
                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    for (const char* scale : {"1.5", "2"}) {
        SCOPED_TRACE(scale);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
        env.insert("QT_SCALE_FACTOR", scale);
        env.insert(kScaleVariable, scale);
        p.setProcessEnvironment(env);
        // Both output streams are merged so a failure message shows the child's whole log.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests",
                 "--gtest_filter=ScaledScreen.DISABLED_EveryControlOfTheMainWindowLiesOnTheScreen"});
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(p.readAll());
        EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
        // An exit code of 0 would also come from a filter that matched nothing, so the child's
        // output must report exactly one passed test.
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    }
}

} // namespace
