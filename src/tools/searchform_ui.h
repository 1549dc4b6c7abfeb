// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search window: a query field with the last queries and a hint of its
// syntax, the kinds to search and the order, the results grouped by kind with
// their true counts and snippets (more rows as the list is scrolled), and a
// preview of the selected result. Enter or a double-click opens the page at
// the hit. A query that finds nothing offers spellings that would.
#include "app/searchstate.h"
#include "pages/search.h"

#include <QDialog>
#include <QTimer>

#include <array>
#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QTreeWidgetItem;
class TepScheme;
class TepSchemePanel;
class TGlossaryHelper;
class TQuranHelper;
class TVrnButton;
class TVrnHTML;
class TVrnTreeView;

class TfrmSearch : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSearch(QWidget* parent = nullptr, TepScheme* scheme = nullptr);
    ~TfrmSearch() override;

    // The texts to index, collected on this thread at the first search.
    std::function<TSearchSources()> CollectSources;
    // Opens the page of a story or document hit at the hit (the main window).
    std::function<void(const TSearchHit&)> OpenPage;
    // Opens a glossary hit in the glossary window; false (or unset): the
    // preview shows the entry instead.
    std::function<bool(const TSearchHit&)> OpenGlossaryEntry;
    // Where the preview takes verses and glossary pages from.
    void SetModules(TQuranHelper* quran, TGlossaryHelper* glossary);
    void SetScheme(TepScheme* scheme);
    // Colour (0x00BBGGRR) of the preview's links and heading; the preview
    // shown takes it at once.
    void SetHighlightColour(uint32_t colour);

    // Shows the window with the query field focused; starts the index build.
    void ShowSearch();
    // Searches for the field's text (waits for the index when it is being built).
    void RunSearch();
    // A search waits for the index being built.
    bool SearchPending() const { return FSearchPending; }
    // Opens the selected result (Enter, double-click); on a "more" row, lists more.
    void OpenSelected();
    // Lists the next hits of the kind; false when all are listed.
    bool LoadMore(TSearchKind kind);
    // The search's options as the window's controls set them.
    TSearchOptions Options() const;
    const THVSearchState& State() const { return FState; }

    const TSearchResults& Results() const { return FResults; }
    // The hit an item of the results stands for; null for a group row.
    const TSearchHit* HitOf(QTreeWidgetItem* item) const;
    QTreeWidgetItem* FirstHitItem(TSearchKind kind) const;
    // The "more" row of a kind; null when every hit of it is listed.
    QTreeWidgetItem* MoreItem(TSearchKind kind) const { return FMoreItems[static_cast<size_t>(kind)]; }
    TSearchIndex& Index() { return FIndex; }

    TepSchemePanel* spnlName;
    QLabel* lblWinName;
    QLabel* lblFind;
    QComboBox* cbxQuery; // editable: the last queries in its drop-down
    QLineEdit* edtQuery; // the combo box's field
    TVrnButton* btnSearch;
    TVrnButton* btnClose;
    QLabel* lblHint;
    QCheckBox* chkStories;
    QCheckBox* chkDocuments;
    QCheckBox* chkGlossary;
    QCheckBox* chkQuran;
    QComboBox* cbxVerses; // every verse, or only the quoted ones
    QComboBox* cbxOrder;  // best matches first, or book order
    QLabel* lblStatus;
    QLabel* lblSuggest; // "Did you mean ...?" with a link for each suggestion
    QSplitter* splResults;
    TVrnTreeView* trvResults;
    TVrnHTML* Preview;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildQueryRow(class QVBoxLayout* outer);
    void BuildScopeRow(class QVBoxLayout* outer);
    void BuildResults();
    void AddHits(size_t from);
    void UpdateMoreRows();
    void ShowCounts(const QString& query);
    void ScopeChanged();
    void SaveState();
    void ApplyState();
    void ConnectHandlers();
    void StartIndex();
    void CheckIndex();
    void FillResults(const QString& query);
    void ShowPreview(const TSearchHit* hit, bool whole);
    int IndexOf(const TSearchHit* hit) const;
    void SetStatus(const QString& text);

    TSearchIndex FIndex;
    bool FIndexStarted = false;
    bool FSearchPending = false;
    QTimer tmrIndex;
    TSearchResults FResults;
    std::string FQuery;           // the query the results are for (UTF-8)
    TSearchOptions FQueryOptions; // and its options
    THVSearchState FState;
    bool FApplying = false;
    bool FFilling = false;
    bool FLoadQueued = false;
    // The tree's rows of each kind, of each story's prophet, and "more" rows.
    std::array<QTreeWidgetItem*, kSearchKindCount> FKindItems{};
    std::array<QTreeWidgetItem*, kSearchKindCount> FMoreItems{};
    std::array<int, kSearchKindCount> FListed{};
    std::map<std::string, QTreeWidgetItem*> FGroupItems;
    TQuranHelper* FQuran = nullptr;
    TGlossaryHelper* FGlossary = nullptr;
    uint32_t FHighlightColour = 8421504;
    // What the preview shows, to show it again in a new colour.
    int FPreviewIndex = -1;
    bool FPreviewWhole = false;
};

// Kind names as the results show them: "Stories", "Documents", "Glossary", "Qur'an".
const char* SearchKindCaption(TSearchKind kind);

extern TfrmSearch* frmSearch;
