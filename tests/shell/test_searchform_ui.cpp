// SPDX-License-Identifier: GPL-3.0-or-later
// The search window over the shipped sample edition: results of each kind
// opening the right page at the hit, and renders under build/screenshots/.
#include "app/prefs.h"
#include "controls/findbar.h"
#include "controls/vrnbutton.h"
#include "controls/vrnhtml.h"
#include "controls/vrntreeview.h"
#include "desktop/dialogs_ui.h"
#include "desktop/qtstrings_ui.h"
#include "pages/composer.h"
#include "shell/initform_ui.h"
#include "shell/mainform_ui.h"
#include "shell/readernav_ui.h"
#include "support/edition_fixture.h"
#include "support/shipped_edition.h"
#include "tools/glossarywin_ui.h"
#include "tools/searchform_ui.h"
#include "util/fileutils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

class SearchWindowTest : public ::testing::Test {
protected:
    TShippedEditionScope edition_; // outlives the windows
    void SetUp() override {
        QDir().mkpath(QString(HALVORA_BUILD_DIR) + "/screenshots");
        TMainWindowOptions o;
        o.SelfCheck = std::make_unique<TPassingCheck>();
        init_ = std::make_unique<TfrmInit>();
        w_ = std::make_unique<TfrmMain>(init_.get(), std::move(o));
        w_->resize(1000, 720);
        w_->show();
        w_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w_.get()));
    }
    void TearDown() override {
        delete frmSearch;
        w_.reset();
        init_.reset();
    }
    void Shot(QWidget& w, const char* name) {
        QApplication::processEvents();
        QString file = QString(HALVORA_BUILD_DIR) + "/screenshots/" + name;
        EXPECT_TRUE(w.grab().save(file)) << file.toStdString();
    }
    // Types the query and presses Enter; waits for the index the first time.
    void Search(const QString& query) {
        frmSearch->edtQuery->setText(query);
        QTest::keyClick(frmSearch->edtQuery, Qt::Key_Return);
        // The window checks the index every 25 ms: under load that can take a while.
        for (int i = 0; i < 1000 && (!frmSearch->Index().Ready() || frmSearch->SearchPending()); ++i)
            QTest::qWait(10);
    }
    // The letters of text without any white space.
    static QString Letters(QString text) {
        text.remove(QChar(0x2026));
        text.remove(QChar(kHitStart));
        text.remove(QChar(kHitEnd));
        QString out;
        for (QChar c : text)
            if (!c.isSpace()) out += c;
        return out;
    }
    // The view shows the hit selected and marked, followed by the words the
    // snippet shows after it: the page opened at the hit, not at another
    // occurrence of the same word.
    static void ExpectAtHit(TVrnHTML* view, const TSearchHit& hit) {
        QTextCursor c = view->textCursor();
        EXPECT_EQ(c.selectedText().toLower(), QString::fromUtf8(hit.HitText).toLower());
        // Every hit of the page is marked, the chosen one current.
        ASSERT_GE(view->CurrentMark(), 0);
        ASSERT_EQ(view->extraSelections().size(), view->MarkCount());
        EXPECT_EQ(view->extraSelections()[view->CurrentMark()].cursor.selectionStart(), c.selectionStart());
        QString snippet = QString::fromUtf8(hit.Snippet);
        int end = snippet.indexOf(QChar(kHitEnd));
        QString after = Letters(snippet.mid(end + 1)).left(12);
        // Read through the document's own positions (a table before the hit
        // puts marks in them that the plain text leaves out).
        QTextCursor rest(view->document());
        rest.setPosition(c.selectionEnd());
        rest.setPosition(std::min(c.selectionEnd() + 200, view->document()->characterCount() - 1),
                         QTextCursor::KeepAnchor);
        QString page = Letters(rest.selectedText());
        EXPECT_TRUE(page.startsWith(after)) << after.toStdString() << " | " << page.toStdString();
    }
    std::unique_ptr<TfrmInit> init_;
    std::unique_ptr<TfrmMain> w_;
};

TEST_F(SearchWindowTest, CtrlShiftFOpensItAndEmptyOrUnmatchedQueriesSaySo) {
    ASSERT_EQ(frmSearch, nullptr);
    QTest::keyClick(w_->trvProphets, Qt::Key_F, Qt::ControlModifier); // finds in the page instead
    EXPECT_EQ(frmSearch, nullptr);
    EXPECT_TRUE(w_->Navigation->FindBar->isVisible());
    QTest::keyClick(w_->trvProphets, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(frmSearch, nullptr);
    EXPECT_TRUE(frmSearch->isVisible());
    Shot(*frmSearch, "search_before.png");
    Search("   ");
    EXPECT_EQ(frmSearch->lblStatus->text(), "Type a word or a \"phrase\" to search for.");
    EXPECT_EQ(frmSearch->trvResults->topLevelItemCount(), 0);
    Search("xylophonequartz");
    EXPECT_EQ(frmSearch->lblStatus->text(),
              "No results for xylophonequartz. Try another spelling or fewer words.");
    EXPECT_EQ(frmSearch->trvResults->topLevelItemCount(), 0);
    Shot(*frmSearch, "search_none.png");
}

TEST_F(SearchWindowTest, TheFeatureLinkOpensItToo) {
    w_->HandleLink("FEAT_SEARCH");
    ASSERT_NE(frmSearch, nullptr);
    EXPECT_TRUE(frmSearch->isVisible());
}

TEST_F(SearchWindowTest, ResultsAreGroupedByKindWithCounts) {
    w_->Navigation->ShowSearch();
    Search("Ismail");
    const TSearchResults& r = frmSearch->Results();
    ASSERT_GT(r.Counts[0], 0);
    ASSERT_GT(r.Counts[2], 0); // the glossary's entry, under any spelling
    QTreeWidget* t = frmSearch->trvResults;
    ASSERT_GE(t->topLevelItemCount(), 2);
    QString first = t->topLevelItem(0)->data(0, Qt::UserRole + 2).toString();
    EXPECT_EQ(first, QString("<b>Stories</b> (%1)").arg(r.Counts[0]));
    EXPECT_TRUE(frmSearch->lblStatus->text().startsWith(QString("%1 results for Ismail: ").arg(r.Total())))
        << frmSearch->lblStatus->text().toStdString();
    // Each hit shows its words around the marked match.
    const TSearchHit* hit = frmSearch->HitOf(frmSearch->FirstHitItem(TSearchKind::Story));
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(hit->Snippet.find(kHitStart), std::string::npos);
    Shot(*frmSearch, "search_results.png");
}

// The main window gives the search the Arabic module: a query in Arabic
// letters lists the verses, their words found marked.
TEST_F(SearchWindowTest, AnArabicQueryListsItsVerses) {
    w_->Navigation->ShowSearch();
    Search(QString::fromUtf8("\u0627\u0644\u0631\u062D\u0645\u0646")); // al-Rahman, without marks
    const TSearchResults& r = frmSearch->Results();
    EXPECT_EQ(r.Total(), r.Counts[3]);
    ASSERT_GT(r.Counts[3], 0);
    const TSearchHit* hit = frmSearch->HitOf(frmSearch->FirstHitItem(TSearchKind::Quran));
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(hit->Snippet.find(kHitStart), std::string::npos) << hit->Snippet;
    EXPECT_FALSE(hit->HitText.empty());
    // The query is isolated in the status line, so its count stays before it.
    EXPECT_TRUE(frmSearch->lblStatus->text().startsWith(QString("%1 results for \u2068").arg(r.Counts[3])))
        << frmSearch->lblStatus->text().toStdString();
    EXPECT_TRUE(frmSearch->lblStatus->text().contains(QString("%1 in the Qur'an").arg(r.Counts[3])));
    Shot(*frmSearch, "search_arabic.png");
}

// The preview's heading and links take the highlight colour, also when the
// preferences change it while the window is open; its text follows the
// reader's text size.
TEST_F(SearchWindowTest, PreviewFollowsTheHighlightColourAndTheTextSize) {
    w_->Navigation->ShowSearch();
    Search("Ismail");
    QTreeWidgetItem* item = frmSearch->FirstHitItem(TSearchKind::Story);
    ASSERT_NE(item, nullptr);
    frmSearch->trvResults->setCurrentItem(item);
    auto headingColour = [] {
        QTextCursor c(frmSearch->Preview->document());
        c.movePosition(QTextCursor::NextCharacter);
        return c.charFormat().foreground().color();
    };
    THVPrefs prefs = w_->AppliedSettings();
    for (int hl : {1, 3}) {
        prefs.ColorWordHL = static_cast<uint8_t>(hl);
        w_->ApplySettings(prefs);
        const QColor colour = ColorFromRef(HighlightColour(hl));
        EXPECT_EQ(headingColour(), colour) << hl;
        EXPECT_EQ(frmSearch->Preview->palette().color(QPalette::Link), colour) << hl;
    }
    w_->Navigation->StepZoom(2);
    EXPECT_EQ(frmSearch->Preview->Zoom(), 2);
    w_->Navigation->StepZoom(0);
    EXPECT_EQ(frmSearch->Preview->Zoom(), 0);
}

TEST_F(SearchWindowTest, StoryAndDocumentHitsOpenTheirPageAtTheHit) {
    w_->Navigation->ShowSearch();
    // A word that occurs many times in a story: the hit is not the first one.
    Search("\"the people\"");
    QTreeWidgetItem* item = frmSearch->FirstHitItem(TSearchKind::Story);
    ASSERT_NE(item, nullptr);
    // Not the first sub-topic of its story, where a search from the top would land anyway.
    for (QTreeWidgetItemIterator it(frmSearch->trvResults); *it; ++it) {
        const TSearchHit* h = frmSearch->HitOf(*it);
        if (h && h->Kind == TSearchKind::Story && h->B > 1) {
            item = *it;
            break;
        }
    }
    frmSearch->trvResults->setCurrentItem(item);
    const TSearchHit story = *frmSearch->HitOf(item);
    ASSERT_GT(story.B, 1);
    QTest::keyClick(frmSearch->trvResults, Qt::Key_Return);
    EXPECT_EQ(w_->Stories->CurrentProphet(), story.A);
    ExpectAtHit(w_->Browser, story);
    Shot(*w_, "search_opened_story.png");

    Search("translation");
    QTreeWidgetItem* docItem = frmSearch->FirstHitItem(TSearchKind::Document);
    ASSERT_NE(docItem, nullptr);
    const TSearchHit doc = *frmSearch->HitOf(docItem);
    frmSearch->trvResults->setCurrentItem(docItem);
    frmSearch->trvResults->scrollToItem(docItem);
    QRect r = frmSearch->trvResults->visualItemRect(docItem);
    ASSERT_EQ(frmSearch->trvResults->itemAt(r.center()), docItem);
    // A double-click as the window system sends it: a click, then the second press.
    QTest::mouseClick(frmSearch->trvResults->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(frmSearch->trvResults->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(w_->SelectedNodeData(), -(doc.A + 1));
    EXPECT_EQ(w_->lblChapter->text().toStdString(), doc.Title);
    ExpectAtHit(w_->Browser, doc);
}

TEST_F(SearchWindowTest, VerseAndGlossaryHitsOpenInThePreview) {
    w_->Navigation->ShowSearch();
    Search("Dhulkifl");
    QTreeWidgetItem* gloss = frmSearch->FirstHitItem(TSearchKind::Glossary);
    ASSERT_NE(gloss, nullptr);
    frmSearch->trvResults->setCurrentItem(gloss);
    frmSearch->OpenSelected();
    const TSearchHit g = *frmSearch->HitOf(gloss);
    EXPECT_NE(frmSearch->Preview->toPlainText().indexOf(QString::fromUtf8(g.Title)), -1);
    EXPECT_EQ(frmSearch->Preview->textCursor().selectedText(), QString::fromUtf8(g.HitText));

    Search("\"true to his promise\"");
    QTreeWidgetItem* verse = frmSearch->FirstHitItem(TSearchKind::Quran);
    ASSERT_NE(verse, nullptr);
    frmSearch->trvResults->setCurrentItem(verse);
    const TSearchHit v = *frmSearch->HitOf(verse);
    QTest::keyClick(frmSearch->trvResults, Qt::Key_Return);
    // Enter opened the verse and left the results as they were.
    EXPECT_EQ(frmSearch->HitOf(frmSearch->trvResults->currentItem())->B, v.B);
    EXPECT_EQ(v.A, 19);
    EXPECT_EQ(v.B, 54);
    // The whole surah, scrolled to the verse with the phrase marked.
    QString text = frmSearch->Preview->toPlainText();
    EXPECT_NE(text.indexOf("19:1 "), -1);
    EXPECT_NE(text.indexOf("19:98 "), -1);
    ExpectAtHit(frmSearch->Preview, v);
    EXPECT_GT(frmSearch->Preview->textCursor().selectionStart(), text.indexOf("19:54 "));
    Shot(*frmSearch, "search_verse.png");
}

TEST_F(SearchWindowTest, GlossaryHitsOpenTheGlossaryWindowAtTheirEntry) {
    TfrmGloss gloss(w_->Glossary.get(), w_->Scheme, w_.get());
    ASSERT_EQ(frmGloss, &gloss);
    w_->Navigation->ShowSearch();
    Search("Zulkifl"); // a spelling the glossary lists under "Dhul-Kifl"
    QTreeWidgetItem* item = frmSearch->FirstHitItem(TSearchKind::Glossary);
    ASSERT_NE(item, nullptr);
    const TSearchHit hit = *frmSearch->HitOf(item);
    EXPECT_EQ(hit.Title, "Dhul-Kifl");
    frmSearch->trvResults->setCurrentItem(item);
    QTest::keyClick(frmSearch->trvResults, Qt::Key_Return);
    EXPECT_TRUE(gloss.isVisible());
    ASSERT_NE(gloss.lbxTerms->currentItem(), nullptr);
    EXPECT_EQ(gloss.lbxTerms->currentItem()->text(), "Dhul-Kifl");
    EXPECT_EQ(gloss.Browser->textCursor().selectedText().toLower(), QString::fromUtf8(hit.HitText).toLower());
}

TEST_F(SearchWindowTest, AReferenceListsItsVersesThenTheStoriesQuotingThem) {
    w_->Navigation->ShowSearch();
    Search("18:60-82");
    const TSearchResults& r = frmSearch->Results();
    EXPECT_EQ(r.Counts[3], 23);
    ASSERT_GT(r.Counts[0], 0);
    QTreeWidget* t = frmSearch->trvResults;
    EXPECT_EQ(t->topLevelItem(0)->data(0, Qt::UserRole + 2).toString(), "<b>Qur'an</b> (23)");
    EXPECT_EQ(frmSearch->lblStatus->text().left(17), "Al-Kahf 18:60-82:");
    Shot(*frmSearch, "search_reference.png");
    // The story opens at the excerpt that quotes the verses.
    QTreeWidgetItem* item = frmSearch->FirstHitItem(TSearchKind::Story);
    ASSERT_NE(item, nullptr);
    const TSearchHit story = *frmSearch->HitOf(item);
    ASSERT_EQ(story.Anchor.rfind("QREF_", 0), 0u);
    t->setCurrentItem(item);
    QTest::keyClick(t, Qt::Key_Return);
    EXPECT_EQ(w_->Stories->CurrentProphet(), story.A);
    const int anchor = w_->Browser->AnchorPosition(story.Anchor);
    ASSERT_GE(anchor, 0);
    EXPECT_EQ(w_->Browser->TopPosition(), w_->Browser->document()->findBlock(anchor).position());
    // A verse that is not there says so.
    Search("2:300");
    EXPECT_EQ(frmSearch->lblStatus->text(),
              "The Qur'an has no verse 2:300: Al-Baqara (surah 2) has 286 verses.");
    EXPECT_EQ(t->topLevelItemCount(), 0);
}

TEST_F(SearchWindowTest, RankedResultsPutTheNamesOwnStoryFirstAndEveryHitIsReachable) {
    w_->Navigation->ShowSearch();
    Search("Noah");
    QTreeWidgetItem* stories = frmSearch->trvResults->topLevelItem(0);
    ASSERT_NE(stories, nullptr);
    ASSERT_GT(stories->childCount(), 1);
    EXPECT_TRUE(stories->child(0)->data(0, Qt::UserRole + 2).toString().startsWith("<b>Nooh</b>"));
    Shot(*frmSearch, "search_ranked.png");

    // More verses than a page lists: a "more" row, then the rest by Enter and by scrolling.
    Search("mercy");
    const int verses = frmSearch->Results().Counts[3];
    ASSERT_GT(verses, 200);
    EXPECT_NE(frmSearch->lblStatus->text().indexOf(QString("%1 in the Qur'an").arg(verses)), -1);
    QTreeWidgetItem* more = frmSearch->MoreItem(TSearchKind::Quran);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->text(0), QString("%1 more").arg(verses - 100));
    frmSearch->trvResults->setCurrentItem(more);
    QTest::keyClick(frmSearch->trvResults, Qt::Key_Return);
    QApplication::processEvents();
    const TSearchHit* current = frmSearch->HitOf(frmSearch->trvResults->currentItem());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->Kind, TSearchKind::Quran);
    for (int i = 0; i < 10 && frmSearch->MoreItem(TSearchKind::Quran); ++i) {
        QScrollBar* bar = frmSearch->trvResults->verticalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
    }
    EXPECT_EQ(frmSearch->MoreItem(TSearchKind::Quran), nullptr);
    int listed = 0;
    std::set<std::pair<int, int>> seen;
    for (const auto& h : frmSearch->Results().Hits)
        if (h.Kind == TSearchKind::Quran) {
            ++listed;
            seen.insert({h.A, h.B});
        }
    EXPECT_EQ(listed, verses);
    EXPECT_EQ(static_cast<int>(seen.size()), verses);
}

TEST_F(SearchWindowTest, ScopeOrderAndHistoryAreKeptAndSuggestionsAreOneClickAway) {
    w_->Navigation->ShowSearch();
    frmSearch->chkGlossary->setChecked(false);
    frmSearch->cbxVerses->setCurrentIndex(1);
    frmSearch->cbxOrder->setCurrentIndex(1);
    Search("Ibrahem");
    EXPECT_TRUE(frmSearch->lblSuggest->isVisible());
    EXPECT_NE(frmSearch->lblSuggest->text().indexOf(">Ibrahim</a>"), -1)
        << frmSearch->lblSuggest->text().toStdString();
    emit frmSearch->lblSuggest->linkActivated("Ibrahim");
    EXPECT_EQ(frmSearch->edtQuery->text(), "Ibrahim");
    EXPECT_GT(frmSearch->Results().Total(), 0);
    EXPECT_EQ(frmSearch->Results().Counts[2], 0); // the glossary is left out
    for (const auto& h : frmSearch->Results().Hits)
        EXPECT_NE(h.Kind, TSearchKind::Glossary);
    Search("mercy");
    // Down from the field goes to the results.
    frmSearch->edtQuery->setFocus();
    QTest::keyClick(frmSearch->edtQuery, Qt::Key_Down);
    EXPECT_TRUE(frmSearch->trvResults->hasFocus());

    // A new window (as after a restart) comes back as it was left.
    delete frmSearch;
    w_->Navigation->ShowSearch();
    EXPECT_FALSE(frmSearch->chkGlossary->isChecked());
    EXPECT_TRUE(frmSearch->chkStories->isChecked());
    EXPECT_EQ(frmSearch->cbxVerses->currentIndex(), 1);
    EXPECT_EQ(frmSearch->cbxOrder->currentIndex(), 1);
    ASSERT_EQ(frmSearch->cbxQuery->count(), 3);
    EXPECT_EQ(frmSearch->cbxQuery->itemText(0), "mercy");
    EXPECT_EQ(frmSearch->cbxQuery->itemText(1), "Ibrahim");
    EXPECT_EQ(frmSearch->cbxQuery->itemText(2), "Ibrahem");
}

// The find bar over a page: every occurrence marked, stepped through, and
// the marks drawn where the words are at every scroll position.
TEST_F(SearchWindowTest, FindInThePageMarksStepsAndDraws) {
    w_->SelectProphet(16); // the longest story
    TVrnHTML* view = w_->Browser;
    TFindBar* bar = w_->Navigation->FindBar;
    const QRect wholePage = view->viewport()->geometry();
    QTest::keyClick(w_->trvProphets, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->edtFind->hasFocus());
    // The bar lies above the page and over none of it.
    EXPECT_FALSE(bar->geometry().intersects(view->viewport()->geometry()));
    EXPECT_EQ(bar->geometry().bottom() + 1, view->viewport()->geometry().top());
    EXPECT_EQ(bar->geometry().top(), wholePage.top());
    QTest::keyClicks(bar->edtFind, "pharaoh");
    const int n = view->MarkCount();
    ASSERT_GT(n, 5);
    EXPECT_EQ(bar->lblCount->text(), QString("1 of %1").arg(n));
    QTest::keyClick(bar->edtFind, Qt::Key_Return);
    EXPECT_EQ(bar->lblCount->text(), QString("2 of %1").arg(n));
    QTest::keyClick(bar->edtFind, Qt::Key_F3);
    EXPECT_EQ(bar->lblCount->text(), QString("3 of %1").arg(n));
    QTest::keyClick(bar->edtFind, Qt::Key_F3, Qt::ShiftModifier);
    QTest::keyClick(bar->edtFind, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(bar->lblCount->text(), QString("1 of %1").arg(n));
    QTest::keyClick(bar->edtFind, Qt::Key_F3, Qt::ShiftModifier); // wraps round
    EXPECT_EQ(bar->lblCount->text(), QString("%1 of %1").arg(n));
    Shot(*w_, "findbar_story.png");
    // Another page while the bar is open: its own occurrences, counted anew.
    w_->SelectProphet(21); // Sulaiman's story never names Pharaoh
    EXPECT_EQ(view->MarkCount(), 0);
    EXPECT_EQ(bar->lblCount->text(), "Not found");
    w_->SelectProphet(16);
    EXPECT_EQ(view->MarkCount(), n);
    EXPECT_EQ(bar->lblCount->text(), QString("1 of %1").arg(n));
    QTest::keyClick(bar->edtFind, Qt::Key_F3, Qt::ShiftModifier);

    // Drawn: the pixels at each mark differ from the same page without marks.
    for (int k : {0, n / 2, n - 1}) {
        view->SetCurrentMark(k);
        QApplication::processEvents();
        const QRect r = view->MarkRect(k);
        ASSERT_TRUE(view->viewport()->rect().contains(r.center())) << k;
        const QImage marked = view->viewport()->grab().toImage();
        const auto selections = view->extraSelections();
        view->setExtraSelections({});
        const QImage plain = view->viewport()->grab().toImage();
        view->setExtraSelections(selections);
        // The mark's box in the colour, where the page without it has none.
        auto inColour = [&](const QImage& img) {
            int count = 0;
            const qreal dpr = img.devicePixelRatio();
            for (int y = static_cast<int>(r.top() * dpr); y <= static_cast<int>(r.bottom() * dpr); ++y)
                for (int x = static_cast<int>(r.left() * dpr); x <= static_cast<int>(r.right() * dpr); ++x)
                    if (img.pixelColor(x, y).rgb() == view->MarkColour().rgb()) ++count;
            return count;
        };
        EXPECT_GT(inColour(marked), r.width() * r.height() / 4) << k;
        EXPECT_EQ(inColour(plain), 0) << k;
    }
    QTest::keyClick(bar->edtFind, Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(view->viewport()->geometry().top(), wholePage.top());
    EXPECT_EQ(view->MarkCount(), 0);
    EXPECT_TRUE(view->extraSelections().isEmpty());
    EXPECT_TRUE(w_->isVisible());

    // In the glossary window too, and Escape closes the bar before the window.
    TfrmGloss gloss(w_->Glossary.get(), w_->Scheme, w_.get());
    gloss.ShowWord("Nooh", true);
    gloss.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&gloss));
    QTest::keyClick(gloss.lbxTerms, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(gloss.FindBar->isVisible());
    QTest::keyClicks(gloss.FindBar->edtFind, "nooh");
    EXPECT_EQ(gloss.FindBar->lblCount->text(), QString("1 of %1").arg(gloss.Browser->MarkCount()));
    EXPECT_GT(gloss.Browser->MarkCount(), 1);
    QTest::keyClick(gloss.FindBar->edtFind, Qt::Key_Escape);
    EXPECT_FALSE(gloss.FindBar->isVisible());
    EXPECT_TRUE(gloss.isVisible());
}

} // namespace
