// SPDX-License-Identifier: GPL-3.0-or-later
// The news window against servers on 127.0.0.1: one started by the test, and
// halvora-pack serve over the sample folder the project ships.
#include "controls/vrnbutton.h"
#include "controls/vrntreeview.h"
#include "desktop/desktop_ui.h"
#include "support/loopback_server.h"
#include "support/pack_server.h"
#include "tools/newsform_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Both replies from the test server below begin with this marker line, followed by a base address
// line and then one entry per line with fields split by <|>.
const std::string kMarker = "<[Tarnwick Direct - Data Service]>";

// Walks the tree depth-first in display order and prefixes each item that has a parent with two
// spaces, so one vector comparison checks both the texts and the nesting; a top item "Project
// News" with child "Release 7" gives {"Project News", "  Release 7"}. Any item with a parent gets
// the same two spaces, so deeper levels are not told apart.
std::vector<std::string> TreeTexts(QTreeWidget* tree) {
    std::vector<std::string> t;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        t.push_back(std::string((*it)->parent() ? "  " : "") + (*it)->text(0).toStdString());
    return t;
}

// The match is exact and recursive, so child items are found as well as top-level ones; null is
// returned when nothing matches, which callers check with ASSERT_NE before clicking.
QTreeWidgetItem* Find(QTreeWidget* tree, const QString& text) {
    auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Pending events are processed before the grab so layout and painting reflect the latest state; a
// failed save fails the test and reports the file path.
void Shot(QWidget& w, const char* name) {
    QDir().mkpath(QString(HALVORA_BUILD_DIR) + "/screenshots");
    QApplication::processEvents();
    QString file = QString(HALVORA_BUILD_DIR) + "/screenshots/" + name;
    EXPECT_TRUE(w.grab().save(file)) << file.toStdString();
}

// Each test gets its own loopback server and a list of the addresses the window asked the shell to
// open, so nothing is really opened.
class NewsFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Returning true reports each open as done, so the window sees no failure.
        SetShellOpenHandler([this](const QUrl& u) {
            opened_.push_back(u.toString().toStdString());
            return true;
        });
    }
    // The handler captures this fixture, so it is removed before the fixture and its opened_ list
    // are destroyed.
    void TearDown() override { SetShellOpenHandler(nullptr); }

    // Requests whose line contains the sites path get one site entry, "faq<|>Questions"; every
    // other request gets one news entry with an id, an address and a title. The update test shows
    // the results: "Questions" opens the sites base address with #faq appended, and "Release 7"
    // opens its own address.
    TLoopbackServer server_{[](const std::string& line) {
        if (line.find(kSitesPath) != std::string::npos)
            return TLoopbackServer::TReply{TLoopbackServer::Reply(
                200, "OK", kMarker + "\r\nhttp://example.test/sites\r\nfaq<|>Questions\r\n")};
        return TLoopbackServer::TReply{TLoopbackServer::Reply(
            200, "OK",
            kMarker + "\r\nhttp://example.test/news\r\n7<|>http://example.test/7<|>Release 7\r\n")};
    }};
    std::vector<std::string> opened_;
};

// The update timer runs from construction at 300000 ms; closing stops it and an update restarts
// it.
TEST_F(NewsFormTest, LayoutAndTheTimerFromCreation) {
    TfrmNews w;
    EXPECT_EQ(w.windowTitle(), "Tarnwick Direct");
    EXPECT_EQ(w.minimumSize(), QSize(440, 280));
    EXPECT_EQ(w.chkStartUp->text(), "In Future, Show News at startup, if connection found");
    EXPECT_TRUE(w.tmrNewsUpdate.isActive());
    EXPECT_EQ(w.tmrNewsUpdate.interval(), 300000);
    EXPECT_EQ(w.trvNews->HotTrackColor(), QColor(Qt::green));
    EXPECT_EQ(w.Server, "localhost:8020");
    w.show();
    w.close();
    EXPECT_FALSE(w.tmrNewsUpdate.isActive()) << "closing stops the updates";
    w.Server = server_.Address();
    w.btnUpdateClick();
    EXPECT_TRUE(w.tmrNewsUpdate.isActive()) << "an update starts them again";
    // A tick runs the same update (the five minutes shortened for the test).
    w.trvNews->clear();
    // The request count is taken before shortening the interval, so two new requests, one for news
    // and one for sites, show that a tick ran a full update.
    size_t before = server_.Requests().size();
    w.tmrNewsUpdate.setInterval(20);
    // Waits up to 3000 ms for a tick to refill the two top-level groups cleared just above.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.trvNews->topLevelItemCount() == 2; }, 3000));
    EXPECT_GE(server_.Requests().size(), before + 2);
}

TEST_F(NewsFormTest, UpdateFillsTheTreeAndClicksOpenAddresses) {
    TfrmNews w;
    w.Server = server_.Address();
    w.show();
    Shot(w, "news-before.png");
    // What the window shows while the requests wait for the server.
    QString during;
    bool enabledDuring = true;
    // A zero-delay timer fires only once events are processed after the click begins. The
    // expectations below require that this happens while the requests are pending, so it samples
    // the status text and the button state mid-update.
    QTimer::singleShot(0, &w, [&] {
        during = w.StatusBar->currentMessage();
        enabledDuring = w.btnUpdate->isEnabled();
    });
    QTest::mouseClick(w.btnUpdate, Qt::LeftButton);
    EXPECT_EQ(during, "Connecting to Tarnwick Server");
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(w.btnUpdate->isEnabled());
    EXPECT_TRUE(w.StatusBar->currentMessage().isEmpty());
    EXPECT_EQ(TreeTexts(w.trvNews),
              (std::vector<std::string>{"Project News", "  Release 7", "Internet Sites", "  Questions"}));
    // The news request carries N=3 and is sent before the sites request.
    EXPECT_EQ(server_.Requests(), (std::vector<std::string>{"GET " + std::string(kNewsPath) + "?N=3 HTTP/1.1",
                                                            "GET " + std::string(kSitesPath) + " HTTP/1.1"}));
    Shot(w, "news-after.png");
    // Children are clicked first, then the group headers. Going by the expected list, each header
    // opens the base address from its own reply.
    for (const char* text : {"Release 7", "Questions", "Project News", "Internet Sites"}) {
        QTreeWidgetItem* item = Find(w.trvNews, text);
        ASSERT_NE(item, nullptr) << text;
        QRect r = w.trvNews->visualItemRect(item);
        QTest::mouseClick(w.trvNews->viewport(), Qt::LeftButton, {}, r.center());
    }
    EXPECT_EQ(opened_, (std::vector<std::string>{"http://example.test/7", "http://example.test/sites#faq",
                                                 "http://example.test/news", "http://example.test/sites"}));
}

// A double click opens its entry once; Enter opens the current one.
TEST_F(NewsFormTest, ADoubleClickOpensOnceAndEnterOpensToo) {
    TfrmNews w;
    w.Server = server_.Address();
    w.show();
    w.btnUpdateClick();
    QTreeWidgetItem* item = Find(w.trvNews, "Release 7");
    ASSERT_NE(item, nullptr);
    // What a mouse sends for a double click: press, release, double click, release.
    const QPoint at = w.trvNews->visualItemRect(item).center();
    QTest::mouseClick(w.trvNews->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w.trvNews->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(w.trvNews->viewport(), Qt::LeftButton, {}, at);
    // The click and the double click together produce one open, not two.
    EXPECT_EQ(opened_, std::vector<std::string>{"http://example.test/7"});
    opened_.clear();
    w.trvNews->setCurrentItem(Find(w.trvNews, "Questions"));
    QTest::keyClick(w.trvNews, Qt::Key_Return);
    EXPECT_EQ(opened_, std::vector<std::string>{"http://example.test/sites#faq"});
}

TEST_F(NewsFormTest, AnUnreachableServerShowsTheNoticeAndStaysHiddenAtStartUp) {
    TfrmNews w;
    w.Server = "127.0.0.1:" + std::to_string(TLoopbackServer::ClosedPort());
    // With nothing answering on the port, the window stays hidden and its tree stays empty.
    w.ShowIfConnected();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.trvNews->topLevelItemCount(), 0);
    w.show();
    w.btnUpdateClick();
    EXPECT_EQ(TreeTexts(w.trvNews), std::vector<std::string>{"Internet connection unavailable"});
    Shot(w, "news-unavailable.png");
    QTreeWidgetItem* notice = w.trvNews->topLevelItem(0);
    // The unavailable notice is an item, but clicking it opens nothing.
    QTest::mouseClick(w.trvNews->viewport(), Qt::LeftButton, {}, w.trvNews->visualItemRect(notice).center());
    EXPECT_TRUE(opened_.empty());
    // Reachable: shown and updated.
    TfrmNews reachable;
    reachable.Server = server_.Address();
    reachable.ShowIfConnected();
    EXPECT_TRUE(reachable.isVisible());
    EXPECT_EQ(reachable.trvNews->topLevelItemCount(), 2);
}

TEST_F(NewsFormTest, StartUpCheckBoxFollowsTheSettingAndRaisesItsEvent) {
    TfrmNews w;
    std::vector<bool> raised;
    w.ShowAtStartUp = true;
    w.show();
    EXPECT_TRUE(w.chkStartUp->isChecked());
    w.hide();
    w.ShowAtStartUp = false;
    w.show();
    EXPECT_FALSE(w.chkStartUp->isChecked());
    // The click lands six pixels from the left edge, on the box itself rather than on its text.
    QTest::mouseClick(w.chkStartUp, Qt::LeftButton, {}, QPoint(6, w.chkStartUp->height() / 2));
    // No OnStartUpChange handler is set yet, but the click still flips ShowAtStartUp from false to
    // true.
    EXPECT_TRUE(w.ShowAtStartUp) << "no owner: only the window's state changes";
    w.OnStartUpChange = [&](bool on) { raised.push_back(on); };
    // This second click unchecks the box, so the handler receives false exactly once.
    QTest::mouseClick(w.chkStartUp, Qt::LeftButton, {}, QPoint(6, w.chkStartUp->height() / 2));
    EXPECT_EQ(raised, std::vector<bool>{false});
    // Changed elsewhere while the window is open: the box follows at once.
    w.SetShowAtStartUp(true);
    EXPECT_TRUE(w.chkStartUp->isChecked());
    EXPECT_EQ(raised, std::vector<bool>{false}) << "the window's own event is the reader's click only";
}

TEST_F(NewsFormTest, ReadsTheSampleFolderFromThePublishersServer) {
    // Serves the project's share/news folder. A port of 0 means the server did not start, and
    // Banner supplies its output for the failure message.
    TPackServer pack(HALVORA_SOURCE_DIR "/share/news");
    ASSERT_GT(pack.Port(), 0) << pack.Banner();
    TfrmNews w;
    w.Server = pack.Address();
    w.ShowIfConnected();
    ASSERT_TRUE(w.isVisible());
    std::vector<std::string> texts = TreeTexts(w.trvNews);
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Project News");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Internet Sites"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "  Halvora 1.5 released"), texts.end());
    Shot(w, "news-sample.png");
    // A site child opens the sites page with that entry's anchor appended, as in the loopback
    // test.
    QTreeWidgetItem* item = Find(w.trvNews, "The Halvora reader");
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(w.trvNews->viewport(), Qt::LeftButton, {}, w.trvNews->visualItemRect(item).center());
    EXPECT_EQ(opened_, std::vector<std::string>{"http://halvora.example.org/sites.html#reader"});
}

} // namespace
