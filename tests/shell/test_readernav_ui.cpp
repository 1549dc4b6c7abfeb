// SPDX-License-Identifier: GPL-3.0-or-later
// Back and forward, zoom and the last page over the shipped sample edition.
#include "app/prefs.h"
#include "app/readingstate.h"
#include "controls/vrnhtml.h"
#include "controls/vrntreeview.h"
#include "pages/composer.h"
#include "shell/initform_ui.h"
#include "shell/mainform_ui.h"
#include "shell/readernav_ui.h"
#include "shell/windowplace_ui.h"
#include "support/edition_fixture.h"
#include "support/shipped_edition.h"
#include "util/fileutils.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QWheelEvent>

#include <fstream>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class ReaderNavTest : public ::testing::Test {
protected:
    TShippedEditionScope edition_; // outlives the windows
    void TearDown() override { inits_.clear(); }
    std::unique_ptr<TfrmMain> Start() {
        TMainWindowOptions o;
        o.SelfCheck = std::make_unique<TPassingCheck>();
        inits_.push_back(std::make_unique<TfrmInit>());
        auto w = std::make_unique<TfrmMain>(inits_.back().get(), std::move(o));
        w->resize(1000, 720);
        w->show();
        QApplication::processEvents();
        return w;
    }
    // Runs the start-up timer's steps.
    static void FinishStartUp(TfrmMain& w) {
        QSignalSpy finished(&w, &TfrmMain::StartUpFinished);
        ASSERT_TRUE(finished.wait(5000));
    }
    static TPageLocation::Kind PageKind(TfrmMain& w) { return w.Navigation->CurrentLocation().Page; }
    std::vector<std::unique_ptr<TfrmInit>> inits_; // the start-up windows outlive their main windows
};

TEST_F(ReaderNavTest, BackAndForwardThroughPagesAndANewVisitDropsThoseAhead) {
    auto w = Start();
    const int docs = w->MainDocs->Count();
    const std::string welcome = "welcome@0";
    ASSERT_EQ(w->Navigation->History().Strings(), (TStringList{welcome}));
    EXPECT_FALSE(w->Navigation->mnuiBack->isEnabled());
    w->SelectTreeIndex(1); // a document
    w->SelectProphet(3);   // a story
    w->GoToSubTopic(3, 2); // a place in it: one visit
    ASSERT_EQ(w->Navigation->History().Count(), 4);
    const TPageLocation atTopic = ParsePageLocation(w->Navigation->History()[3]);
    EXPECT_EQ(atTopic.Prophet, 3);
    EXPECT_GT(atTopic.Position, 0);

    QTest::keyClick(w->Browser, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(w->Navigation->CurrentLocation(), (TPageLocation{TPageLocation::Story, {}, 3, 0}));
    // The mouse's back button, over the page.
    QTest::mousePress(w->Browser->viewport(), Qt::BackButton, {}, QPoint(50, 50));
    EXPECT_EQ(w->SelectedNodeData(), -2);
    QTest::keyClick(w->trvProphets, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(PageKind(*w), TPageLocation::Welcome);
    EXPECT_FALSE(w->Navigation->mnuiBack->isEnabled());
    EXPECT_TRUE(w->Navigation->mnuiForward->isEnabled());
    // Back at the start nothing more happens.
    w->Navigation->mnuiBack->trigger();
    EXPECT_EQ(PageKind(*w), TPageLocation::Welcome);

    QTest::keyClick(w->Browser, Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(w->Browser, Qt::Key_Right, Qt::AltModifier);
    QTest::mousePress(w->Browser->viewport(), Qt::ForwardButton, {}, QPoint(50, 50));
    EXPECT_EQ(w->Navigation->CurrentLocation().Prophet, 3);
    EXPECT_EQ(w->Navigation->CurrentLocation().Position, atTopic.Position); // the place, not the top
    EXPECT_FALSE(w->Navigation->mnuiForward->isEnabled());

    // Back twice, then a new page: the two ahead are gone.
    w->Navigation->GoBack();
    w->Navigation->GoBack();
    EXPECT_EQ(w->SelectedNodeData(), -2);
    w->SelectProphet(5);
    EXPECT_EQ(w->Navigation->History().Strings(),
              (TStringList{welcome, "doc:" + w->MainDocs->Items(1).DocName + "@0", "story:5@0"}));
    EXPECT_FALSE(w->Navigation->mnuiForward->isEnabled());
    EXPECT_TRUE(w->Navigation->mnuiBack->isEnabled());
    (void)docs;
}

TEST_F(ReaderNavTest, ScrollingMovesTheCurrentEntrysPosition) {
    auto w = Start();
    w->SelectProphet(12);
    QScrollBar* bar = w->Browser->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const int top = w->Browser->TopPosition();
    ASSERT_GT(top, 0);
    w->SelectProphet(13);
    w->Navigation->GoBack();
    EXPECT_EQ(w->Navigation->CurrentLocation().Prophet, 12);
    EXPECT_NEAR(w->Browser->TopPosition(), top, 80);
}

TEST_F(ReaderNavTest, ZoomByKeysAndWheelIsKeptAcrossARestart) {
    {
        auto w = Start();
        const qreal normal = w->Browser->document()->defaultFont().pointSizeF();
        QTest::keyClick(w->Browser, Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(w->trvProphets, Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_EQ(w->Navigation->Zoom(), 2);
        EXPECT_DOUBLE_EQ(w->Browser->document()->defaultFont().pointSizeF(), normal + 2);
        QTest::keyClick(w->Browser, Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_EQ(w->Navigation->Zoom(), 1);
        QWheelEvent up(QPointF(40, 40), w->Browser->viewport()->mapToGlobal(QPointF(40, 40)), QPoint(),
                       QPoint(0, 240), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->Browser->viewport(), &up);
        EXPECT_EQ(w->Navigation->Zoom(), 3);
        // The limits hold.
        for (int i = 0; i < 20; ++i)
            w->Navigation->mnuiZoomIn->trigger();
        EXPECT_EQ(w->Navigation->Zoom(), kMaxZoom);
        w->Navigation->SetZoom(3);
    }
    EXPECT_EQ(LoadReadingState().Zoom, 3);
    auto again = Start();
    EXPECT_EQ(again->Navigation->Zoom(), 3);
    // A new page keeps the size.
    again->SelectProphet(2);
    const qreal zoomed = again->Browser->document()->defaultFont().pointSizeF();
    QTest::keyClick(again->Browser, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(again->Navigation->Zoom(), 0);
    EXPECT_DOUBLE_EQ(again->Browser->document()->defaultFont().pointSizeF(), zoomed - 3);
}

TEST_F(ReaderNavTest, TheLastPageAndPositionComeBackAfterTheWelcomePage) {
    int position = 0;
    {
        auto w = Start();
        FinishStartUp(*w);
        w->GoToSubTopic(7, 3);
        position = w->Browser->TopPosition();
        ASSERT_GT(position, 0);
        w->close();
    }
    auto w = Start();
    // First the welcome page, as always...
    EXPECT_EQ(PageKind(*w), TPageLocation::Welcome);
    FinishStartUp(*w);
    // ...then, as the start-up's second step, the page the reader left.
    EXPECT_EQ(w->Navigation->CurrentLocation().Prophet, 7);
    EXPECT_NEAR(w->Browser->TopPosition(), position, 80);
    EXPECT_EQ(w->StartUpSteps, (std::vector<std::string>{"hide start-up window", "restore last page"}));
    // Back leads to the welcome page the start-up showed.
    w->Navigation->GoBack();
    EXPECT_EQ(PageKind(*w), TPageLocation::Welcome);
}

TEST_F(ReaderNavTest, ASettingsFileWithoutTheSectionStartsOnTheWelcomePage) {
    std::ofstream(SettingsFileName()) << "[General]\r\nStartUpTips=0\r\n[ColorScheme]\r\nColorScheme=2\r\n";
    auto w = Start();
    FinishStartUp(*w);
    EXPECT_EQ(PageKind(*w), TPageLocation::Welcome);
    EXPECT_EQ(w->Navigation->Zoom(), 0);
    EXPECT_EQ(w->StartUpSteps, (std::vector<std::string>{"hide start-up window"}));
    // A page that is no longer there (a document removed) is no page to restore.
    SaveReadingState({0, "doc:MDOC_Removed@10", "", false, ""});
    auto other = Start();
    FinishStartUp(*other);
    EXPECT_EQ(PageKind(*other), TPageLocation::Welcome);
}

// The window's place, size and splitters come back after a restart; a place
// on a screen that is gone comes back on the screen there is.
TEST_F(ReaderNavTest, WindowPlaceAndSplittersComeBackClampedToTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    auto make = [this] {
        TMainWindowOptions o;
        o.SelfCheck = std::make_unique<TPassingCheck>();
        inits_.push_back(std::make_unique<TfrmInit>());
        return std::make_unique<TfrmMain>(inits_.back().get(), std::move(o));
    };
    {
        auto w = Start();
        // No smaller than the window's minimum on this screen.
        const QSize size = w->minimumSize().expandedTo({screen.width() - 40, screen.height() - 30});
        w->setGeometry(QRect(screen.topLeft() + QPoint(0, 8), size));
        QApplication::processEvents();
        w->splRight->setSizes({250, 180});
        w->Navigation->SaveLastPage();
    }
    const QRect kept = ParseRect(QString::fromStdString(LoadReadingState().Window));
    ASSERT_EQ(kept.top(), screen.top() + 8);
    const QList<int> splitter = ParseSizes(QString::fromStdString(LoadReadingState().Splitters)).value(1);
    ASSERT_EQ(splitter.size(), 2);
    {
        auto w = make();
        EXPECT_EQ(w->geometry(), PlaceOnScreens(kept, {screen}));
        w->show();
        QApplication::processEvents();
        EXPECT_EQ(w->splRight->sizes(), splitter);
    }
    THVReadingState s = LoadReadingState();
    s.Window = FormatRect(QRect(QPoint(5000, 4000), kept.size())).toStdString(); // a screen no longer there
    SaveReadingState(s);
    auto w = make();
    EXPECT_TRUE(screen.contains(w->geometry())) << FormatRect(w->geometry()).toStdString();
    EXPECT_LE((w->geometry().center() - screen.center()).manhattanLength(), 2);
}

// Where a kept place goes on the screens there are now.
TEST(WindowPlace, KeptPlacesAreFittedToTheScreens) {
    const QRect primary(0, 0, 1280, 800), right(1280, 0, 1920, 1080);
    struct {
        QRect Kept;
        QList<QRect> Screens;
        QRect Placed;
    } cases[] = {
        {{100, 50, 900, 700}, {primary}, {100, 50, 900, 700}},            // fits: as it was
        {{600, 300, 900, 700}, {primary}, {380, 100, 900, 700}},          // moved back onto the screen
        {{-50, -20, 2000, 1200}, {primary}, {0, 0, 1280, 800}},           // no larger than the screen
        {{1400, 100, 900, 700}, {primary, right}, {1400, 100, 900, 700}}, // on the second screen
        {{1400, 100, 900, 700}, {primary}, {190, 50, 900, 700}},          // that screen is gone: centred
        {{}, {primary}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FormatRect(c.Kept).toStdString());
        EXPECT_EQ(PlaceOnScreens(c.Kept, c.Screens), c.Placed);
    }
    EXPECT_EQ(MinimumOnScreen({880, 670}, {0, 0, 853, 533}), QSize(853, 533));
    EXPECT_EQ(MinimumOnScreen({880, 670}, {0, 0, 1920, 1080}), QSize(880, 670));
    EXPECT_EQ(ParseRect("1,2,3,4"), QRect(1, 2, 3, 4));
    for (const char* bad : {"", "1,2,3", "a,b,c,d", "1,2,0,4"})
        EXPECT_TRUE(ParseRect(bad).isNull()) << bad;
    EXPECT_EQ(ParseSizes("200,600;400,105"), (QList<QList<int>>{{200, 600}, {400, 105}}));
    EXPECT_TRUE(ParseSizes("1,x").isEmpty());
}

} // namespace
