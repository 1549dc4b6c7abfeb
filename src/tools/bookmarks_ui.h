// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bookmarks window: the reader's collection of sub-topics, Qur'an
// excerpts and glossary terms, kept in "HVBookmarks.dbx" in the per-user data
// folder and rewritten after every change; export to and import from
// "*.sbk" files of the same format. Another running copy of the program may
// change the collection too: every change is made to the file as it is, and
// the list follows the file when it changes.
//
//   frmBookmarks->ShowBookmarks();                     // menu, button, page link
//   frmBookmarks->AddSubTopicBookmark(p, "The Ark");    // the main window's "B+"
//   if (AppfrmBookmarks) AppfrmBookmarks->AddGlossaryTermBookmark("Iblis");
#include "app/appbase.h"
#include "storage/bookmarkstore.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

struct TFileDialogRequest;

class QFileSystemWatcher;
class QLabel;
class QTreeWidgetItem;
class TVrnButton;
class TVrnListView;
class TepScheme;
class TepSchemePanel;

class TfrmBookmarks : public QDialog, public TfrmBookmarksBase {
    Q_OBJECT
public:
    explicit TfrmBookmarks(QWidget* parent = nullptr);
    ~TfrmBookmarks() override;

    // TfrmBookmarksBase
    void AddGlossaryTermBookmark(const std::string& term) override;

    void AddSubTopicBookmark(int32_t prophet, const std::string& title);
    void AddExcerptBookmark(int32_t prophet, int32_t excerpt);

    // Appends every bookmark of the file to the collection; a line that is
    // not a bookmark is skipped and reported (EBookmarkFileError when the
    // file cannot be read at all or the collection cannot hold its rows).
    void LoadBookmarks(const std::string& fileName);
    // Writes every row to the file, replacing it.
    void SaveBookmarks(const std::string& fileName);

    void GoToBookmark();
    void DeleteBookmark();
    void UpdateButtons();
    void ImportBookmarks();
    void ExportBookmarks();
    void ClearBookmarks();
    // Shows the window, not modally, in front.
    void ShowBookmarks();

    // The collection and its backup, in the per-user data folder.
    static std::string CollectionFile();
    static std::string BackupFile();
    // A name as the collection stores it: Windows-1252, every other character
    // as a numeric character reference ("&#1575;"), which the list shows as
    // the character again.
    static std::string StoredText(const QString& text);
    static QString ShownText(const std::string& stored);

    bool Loaded() const { return FStore.Loaded(); }
    // The rows as bookmarks, in list order.
    std::vector<TBookmark> Bookmarks() const;
    int Count() const;
    TBookmark BookmarkAt(int row) const;
    void SetScheme(TepScheme* scheme);

    TepSchemePanel* spnlName;
    QLabel* lblWinName;
    TVrnListView* lsvBookmarks;
    TVrnButton* btnDelete;
    TVrnButton* btnGo;
    TVrnButton* btnImport;
    TVrnButton* btnExport;
    TVrnButton* btnClearAll;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void EnsureLoaded();
    // Reads the collection, or what changed in it, into the list.
    void ReadCollection();
    // Makes a change of the store and shows it in the list; when it fails the
    // list shows what the file holds and the error goes on to the reader.
    void Change(const std::function<TRowsChanges()>& change);
    void ShowChanges(const TRowsChanges& changes);
    void ShowAllRows();
    // Shows what the last read found wrong with the file, if anything.
    void Report(const std::string& report);
    // Reads the collection again when another copy of the program changed it.
    void FollowFile();
    void Watch();
    void AddBookmark(const TBookmark& b, const std::string& shown);
    QTreeWidgetItem* NewItem(const TBookmark& b) const;
    void lsvBookmarksEdited(QTreeWidgetItem* item, int column);
    void RenameItem(QTreeWidgetItem* item, const TBookmark& before);
    // The list sorted itself: the collection takes its order.
    void lsvBookmarksSorted();
    // The import and export file dialogs' common request.
    TFileDialogRequest FileRequest(const char* caption);

    TBookmarkStore FStore;
    std::vector<QTreeWidgetItem*> FItems; // the list's rows, in the store's order
    bool FUpdating = false;               // rows are being filled by the program, not edited
    QFileSystemWatcher* FWatcher = nullptr;
    QTimer FFollowTimer;
};

// The program's bookmarks window, once created (null before and after).
extern TfrmBookmarks* frmBookmarks;
