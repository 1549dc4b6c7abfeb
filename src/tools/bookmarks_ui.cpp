// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmarks_ui.h"

#include "controls/look.h"

#include "content/prophets.h"
#include "content/stories.h"
#include "controls/schemes.h"
#include "controls/vrnbutton.h"
#include "controls/vrnlistview.h"
#include "desktop/desktop_ui.h"
#include "desktop/dialogs_ui.h"
#include "desktop/qtstrings_ui.h"
#include "platform/userdirs.h"
#include "shell/msgdlg_ui.h"
#include "tools/glossarywin_ui.h"
#include "util/fileutils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <memory>
#include <sys/stat.h>

// Points to the first window constructed. The destructor clears it only when it still points to
// that window.
TfrmBookmarks* frmBookmarks = nullptr;

namespace {

// Joined directly to UserDataFolder, so it lives in the per-user data folder.
const char* const kCollectionName = "HVBookmarks.dbx";
const char* const kBackupName = "Bookmarks.bak";
// Qt filter syntax: entries are separated by ";;", and the first is the one preselected.
const char* const kFilter = "Ostravel Bookmarks (*.sbk);;All files (*)";

const char* const kImportText = "This process will import all bookmarks from a seperate file into "
                                "your collection.\r\n\r\nDo you want to continue?";
const char* const kOwnCollectionText =
    "The file you selected for import contains your main collection of bookmarks.\r\n\r\nYou cannot "
    "import from your main collection into your main collection!";
const char* const kExportText = "This process will export all bookmarks in your collection to a "
                                "seperate file for back-up, or to share with others.\r\n\r\nDo you "
                                "want to continue?";
const char* const kClearText =
    "This will delete All bookmarks in your collection.\r\n\r\nIt is recommended that you first backup "
    "(export your bookmarks to a file) before clearing your current collection.\r\n\r\nDo you wish to "
    "continue, and clear All bookmarks?";

// A long read or write: the windows repaint while it runs (without taking
// input that could change the list half-way), and once it has taken half a
// second a progress window says how far it is.
class TLongWork {
public:
    // Both clocks start at construction. FClock measures the total time and decides when the
    // dialog appears; FPainted spaces the repaints.
    TLongWork(QWidget* parent, const char* what) : FParent(parent), FWhat(what) {
        FClock.start();
        FPainted.start();
    }
    TBookmarkProgress Progress() {
        // The callback captures this. It may only be used while the TLongWork is alive, which is
        // why callers keep the work object in the scope around the call.
        return [this](size_t done, size_t total) { Step(done, total); };
    }

private:
    void Step(size_t done, size_t total) {
        // At most one step every 40 ms does anything, so a reader calling back for each row pays
        // little.
        if (FPainted.elapsed() < 40) return;
        FPainted.restart();
        if (!FDialog && FClock.elapsed() >= 500) {
            // An empty cancel text gives a dialog without a Cancel button. The range 0–1000 is per
            // mille: 250 of 1000 rows shows 250, and 3 of 4 shows 750.
            FDialog =
                std::make_unique<QProgressDialog>(QString::fromLatin1(FWhat), QString(), 0, 1000, FParent);
            FDialog->setWindowTitle(QStringLiteral("Bookmarks"));
            FDialog->setWindowModality(Qt::ApplicationModal);
            // Zero, because the half-second delay is already applied by FClock above.
            FDialog->setMinimumDuration(0);
            FDialog->show();
        }
        // A total of zero leaves the value untouched rather than dividing by it.
        if (FDialog && total > 0) FDialog->setValue(int(done * 1000 / total));
        // User input is excluded, so only repaints and timers run during the work, and the list
        // cannot change under it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    QWidget* FParent;
    const char* FWhat;
    QElapsedTimer FClock, FPainted;
    std::unique_ptr<QProgressDialog> FDialog;
    TBusyCursor FBusy;
};

// A row of the list; Row is its place before a sort, set when the sort is taken over.
struct TBookmarkItem : QTreeWidgetItem {
    using QTreeWidgetItem::QTreeWidgetItem;
    // Written only by lsvBookmarksSorted, just before it reads the sorted order.
    size_t Row = 0;
};

// Whether a character survives Windows-1252 as itself.
bool InAnsi(char32_t c) {
    // A character belongs to the code page when it survives a round trip through ToAnsi and
    // FromAnsi unchanged. Any other character comes back different.
    const QString one = QString::fromUcs4(&c, 1);
    return FromAnsi(ToAnsi(one)) == one;
}

bool SameFile(const std::string& a, const std::string& b) {
    // Names differing only in case count as one file. Otherwise the device and inode must match,
    // so a second path or a hard link to the same file is caught. If either stat fails, the answer
    // is false.
    if (UpperCase(a) == UpperCase(b)) return true;
    struct stat sa {
    }, sb{};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool FileExists(const std::string& path) {
    // Any existing path counts, folders included.
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// One text of each type name, shared by every row that shows it.
const QString& ShownTypeName(int32_t type) {
    // Built once on first call, so every row shares the same strings. The index must be in [0,
    // kBookmarkTypeCount); both callers clamp it before passing it.
    static const std::array<QString, kBookmarkTypeCount> names = [] {
        std::array<QString, kBookmarkTypeCount> n;
        for (int32_t t = 0; t < kBookmarkTypeCount; ++t)
            n[size_t(t)] = FromAnsi(TypeNames[t]);
        return n;
    }();
    return names[size_t(type)];
}

const char* const kNotImportedHeading = "Bookmarks Not Imported!";

void BringToFront(QWidget* w) {
    // A minimised window is restored first; raise and activateWindow alone would not show it.
    if (w->isMinimized())
        w->showNormal();
    else
        w->show();
    w->raise();
    w->activateWindow();
}

// Sets the flag for its lifetime and restores the earlier value rather than false, so nested
// guards keep it set until the outermost one ends. lsvBookmarksEdited uses the flag to ignore
// itemChanged signals raised by the code's own setText calls.
struct TUpdating {
    bool& flag;
    bool old;
    explicit TUpdating(bool& f) : flag(f), old(f) { flag = true; }
    ~TUpdating() { flag = old; }
};

} // namespace

// Only the store's file path is set here. The collection is read later, by EnsureLoaded on the
// first show or the first change.
TfrmBookmarks::TfrmBookmarks(QWidget* parent) : QDialog(parent), FStore(CollectionFile()) {
    setObjectName("frmBookmarks");
    setWindowTitle(QStringLiteral("Bookmarks"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);
    setMinimumSize(440, 220);
    setMaximumWidth(616);
    resize(505, 300);
    PaintBlack(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(8);

    spnlName = new TepSchemePanel(this);
    spnlName->setFixedHeight(30);
    lblWinName = new QLabel(QStringLiteral("My Bookmarks"), spnlName);
    lblWinName->setFont(ProgramFont(10, true));
    lblWinName->setStyleSheet("color: white; background: transparent;");
    auto* title = new QHBoxLayout(spnlName);
    title->setContentsMargins(12, 0, 12, 0);
    title->addWidget(lblWinName);
    layout->addWidget(spnlName);

    lsvBookmarks = new TVrnListView(this);
    lsvBookmarks->setAccessibleName("Bookmarks");
    lsvBookmarks->setObjectName("lsvBookmarks");
    lsvBookmarks->SetColumns({"Name", "Type", "Description"}, {100, 90, 279});
    lsvBookmarks->setFont(ProgramFont(8));
    lsvBookmarks->header()->setFont(ProgramFont(8, true));
    {
        // The light grey of the main window's trees.
        PaintList(lsvBookmarks);
    }
    // Only items that NewItem made editable can be edited. Edits outside the Name column are
    // ignored by lsvBookmarksEdited.
    lsvBookmarks->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Lets eventFilter see the list's key events for the Delete key.
    lsvBookmarks->installEventFilter(this);
    auto* listRow = new QHBoxLayout;
    listRow->setContentsMargins(8, 0, 8, 0);
    listRow->addWidget(lsvBookmarks);
    layout->addLayout(listRow, 1);

    auto button = [this](const char* caption, int width) {
        auto* b = new TVrnButton(QString::fromLatin1(caption), this);
        b->setFixedSize(width, 25);
        b->setFont(ProgramFont(8));
        return b;
    };
    btnImport = button("Import Bookmarks", 110);
    btnExport = button("Export Bookmarks", 110);
    btnClearAll = button("Clear All", 70);
    btnDelete = button("Delete", 60);
    btnDelete->setToolTip(QStringLiteral("Delete Bookmark"));
    btnGo = button("Go", 50);
    btnGo->setToolTip(QStringLiteral("Goto Bookmark"));
    // Go is the only default button, so Enter goes to the selected bookmark. The others never take
    // the default role when they get focus.
    btnGo->setDefault(true);
    for (TVrnButton* b : {btnImport, btnExport, btnClearAll, btnDelete})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->setSpacing(6);
    buttons->addWidget(btnImport);
    buttons->addWidget(btnExport);
    buttons->addWidget(btnClearAll);
    buttons->addStretch(1);
    buttons->addWidget(btnDelete);
    buttons->addWidget(btnGo);
    layout->addLayout(buttons);

    connect(lsvBookmarks, &QTreeWidget::itemSelectionChanged, this, Reported([this] { UpdateButtons(); }));
    connect(lsvBookmarks, &QTreeWidget::itemDoubleClicked, this, Reported([this] { GoToBookmark(); }));
    connect(lsvBookmarks, &QTreeWidget::itemChanged, this,
            Reported([this](QTreeWidgetItem* item, int column) { lsvBookmarksEdited(item, column); }));
    // After a header sort the widget's order no longer matches the store, so lsvBookmarksSorted
    // passes the new order on.
    connect(lsvBookmarks, &TVrnListView::Sorted, this, Reported([this] { lsvBookmarksSorted(); }));
    connect(btnGo, &QPushButton::clicked, this, Reported([this] { GoToBookmark(); }));
    connect(btnDelete, &QPushButton::clicked, this, Reported([this] { DeleteBookmark(); }));
    connect(btnImport, &QPushButton::clicked, this, Reported([this] { ImportBookmarks(); }));
    connect(btnExport, &QPushButton::clicked, this, Reported([this] { ExportBookmarks(); }));
    connect(btnClearAll, &QPushButton::clicked, this, Reported([this] { ClearBookmarks(); }));
    UpdateButtons();

    // Another copy of the program saves by renaming a new file over the
    // collection: the folder sees it. A burst of changes is read once.
    FFollowTimer.setSingleShot(true);
    // Each directoryChanged restarts the single-shot timer, so a burst of changes leads to one
    // FollowFile, 150 ms after the last one.
    FFollowTimer.setInterval(150);
    connect(&FFollowTimer, &QTimer::timeout, this, Reported([this] { FollowFile(); }));

    if (!frmBookmarks) frmBookmarks = this;
}

TfrmBookmarks::~TfrmBookmarks() {
    // Each global is cleared only when it names this window, so a second window never clears the
    // first one's registration.
    if (frmBookmarks == this) frmBookmarks = nullptr;
    if (AppfrmBookmarks == this) AppfrmBookmarks = nullptr;
}

void TfrmBookmarks::SetScheme(TepScheme* scheme) {
    spnlName->SetScheme(scheme);
}

// UserDataFolder is joined without adding a separator; Watch strips the trailing one from that
// same folder.
std::string TfrmBookmarks::CollectionFile() {
    return UserDataFolder() + kCollectionName;
}
std::string TfrmBookmarks::BackupFile() {
    return UserDataFolder() + kBackupName;
}

// Walks the text by code point. Characters in the code page are kept as single ANSI bytes, and any
// other character becomes a decimal reference: "ā" (U+0101) is stored as "&#257;". Typed "&#5" is
// stored as "&#38;#5", which ShownText turns back into "&" followed by "#5".
std::string TfrmBookmarks::StoredText(const QString& text) {
    std::string out;
    const QList<uint> chars = text.toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = char32_t(chars[i]);
        // "&#" as typed is stored so that it reads back as typed.
        if (c == U'&' && i + 1 < chars.size() && chars[i + 1] == U'#')
            out += "&#38;";
        else if (InAnsi(c))
            out += ToAnsi(QString::fromUcs4(&c, 1));
        else
            out += "&#" + std::to_string(uint32_t(c)) + ";";
    }
    return out;
}

QString TfrmBookmarks::ShownText(const std::string& stored) {
    // Text with no "&#" needs no decoding and is converted in one call.
    if (stored.find("&#") == std::string::npos) return FromAnsi(stored);
    QString out;
    size_t from = 0;
    // Each "&#" is examined in turn, and the ANSI text before it is copied through.
    for (size_t at; (at = stored.find("&#", from)) != std::string::npos;) {
        out += FromAnsi(std::string_view(stored).substr(from, at - from));
        const size_t end = stored.find(';', at);
        // With no ';' later in the text, the digits are empty and the reference is invalid.
        const std::string digits = end == std::string::npos ? "" : stored.substr(at + 2, end - at - 2);
        uint32_t c = 0;
        // At most seven decimal digits keeps stoul well inside its range. Anything else, such as
        // "&#x41;", is not a reference.
        bool valid = !digits.empty() && digits.size() <= 7 &&
                     digits.find_first_not_of("0123456789") == std::string::npos;
        if (valid) c = uint32_t(std::stoul(digits));
        // Zero, the surrogate range and values above U+10FFFF are not characters. For these, "&#"
        // is kept literally and the scan resumes just after it, so the rest of the text is still
        // decoded.
        valid = valid && c > 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (!valid) {
            out += QStringLiteral("&#");
            from = at + 2;
            continue;
        }
        const char32_t ch = c;
        out += QString::fromUcs4(&ch, 1);
        from = end + 1;
    }
    // The text after the last reference, or all of it when none decoded.
    out += FromAnsi(std::string_view(stored).substr(from));
    return out;
}

// Rows ---------------------------------------------------------------------

int TfrmBookmarks::Count() const {
    // Counts the store's rows, which the list mirrors item for item through FItems.
    return int(FStore.Rows().size());
}

TBookmark TfrmBookmarks::BookmarkAt(int row) const {
    const auto& rows = FStore.Rows();
    // An out-of-range row, −1 included, gives a default TBookmark instead of throwing.
    return row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)].Bookmark : TBookmark{};
}

std::vector<TBookmark> TfrmBookmarks::Bookmarks() const {
    std::vector<TBookmark> out;
    out.reserve(FStore.Rows().size());
    for (const TStoredBookmark& r : FStore.Rows())
        out.push_back(r.Bookmark);
    return out;
}

QTreeWidgetItem* TfrmBookmarks::NewItem(const TBookmark& b) const {
    // An unknown type from an imported file is shown as commentary rather than indexing past the
    // names.
    const int32_t type = b.Type >= 0 && b.Type < kBookmarkTypeCount ? b.Type : btCommentary;
    auto* item = new TBookmarkItem({ShownText(b.Name), ShownTypeName(type), ShownText(b.Description)});
    // The caller inserts the item into the list, which then owns it.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

// Each change replaces Removed rows starting at From with the Added bookmarks. Pairs that overlap
// keep their item and only get new texts; surplus old items are deleted and surplus new ones
// inserted. Example: with 5 items, From 0, Removed 3, Added 1 relabels item 0 and deletes items 1
// and 2. The guard keeps these setText calls from being taken as user edits.
void TfrmBookmarks::ShowChanges(const TRowsChanges& changes) {
    TUpdating guard(FUpdating);
    for (const TRowsChange& c : changes) {
        // A list that no longer matches the rows is shown anew rather than guessed at.
        if (c.From + c.Removed > FItems.size()) {
            ShowAllRows();
            return;
        }
        const size_t kept = std::min(c.Removed, c.Added.size());
        // A row that stays in its place (a new name) keeps its item.
        for (size_t i = 0; i < kept; ++i) {
            QTreeWidgetItem* item = FItems[c.From + i];
            const TBookmark& b = c.Added[i];
            item->setText(0, ShownText(b.Name));
            item->setText(1, ShownTypeName(b.Type >= 0 && b.Type < kBookmarkTypeCount ? b.Type : 2));
            item->setText(2, ShownText(b.Description));
        }
        const size_t at = c.From + kept;
        if (c.Removed > kept) {
            const size_t gone = c.Removed - kept;
            // Removing as many items as exist can only start at row 0, so one clear() replaces a
            // loop of single takes.
            if (gone == FItems.size()) {
                lsvBookmarks->clear();
            } else {
                for (size_t i = 0; i < gone; ++i)
                    delete lsvBookmarks->takeTopLevelItem(int(at));
            }
            FItems.erase(FItems.begin() + std::ptrdiff_t(at), FItems.begin() + std::ptrdiff_t(at + gone));
        }
        if (c.Added.size() > kept) {
            QList<QTreeWidgetItem*> items;
            items.reserve(qsizetype(c.Added.size() - kept));
            for (size_t i = kept; i < c.Added.size(); ++i)
                items << NewItem(c.Added[i]);
            lsvBookmarks->insertTopLevelItems(int(at), items);
            // FItems is updated at the same position as the widget, keeping both in the same
            // order.
            FItems.insert(FItems.begin() + std::ptrdiff_t(at), items.begin(), items.end());
        }
    }
}

// The inner guard scope ends before ShowChanges takes its own. All the store's rows are then shown
// as one addition, and the store is told through Rebuilt. Change calls this when NeedsRebuild
// reports that the list cannot be patched.
void TfrmBookmarks::ShowAllRows() {
    {
        TUpdating guard(FUpdating);
        lsvBookmarks->clear();
        FItems.clear();
    }
    TRowsChange all;
    all.Added = Bookmarks();
    ShowChanges({all});
    FStore.Rebuilt();
}

// Files --------------------------------------------------------------------

void TfrmBookmarks::LoadBookmarks(const std::string& fileName) {
    TBookmarkReadResult r;
    std::string refused;
    {
        TLongWork work(this, "Reading the bookmarks...");
        // A missing or unreadable file ends the import with EBookmarkFileError before anything is
        // added.
        r = ReadBookmarkFile(fileName, work.Progress());
        if (r.Missing) throw EBookmarkFileError("The bookmark file \"" + fileName + "\" does not exist.");
        if (!r.Readable) throw EBookmarkFileError(r.Error);
        try {
            Change([&] { return FStore.Add(r.Rows, work.Progress()); });
        } catch (const EBookmarkFileError& e) {
            // Caught inside the work scope, so the progress window is closed before any message
            // appears.
            refused = e.what(); // more than the collection may hold: nothing is added
        }
    }
    // Refused takes precedence. Otherwise an incomplete read reports how many rows were taken, and
    // r.Error lists the skipped lines.
    if (!refused.empty())
        ShowMsgDlg(mkWarning, 164, mbOKOnly, refused, kNotImportedHeading, true);
    else if (!r.Complete)
        ShowMsgDlg(mkWarning, 164, mbOKOnly,
                   std::to_string(r.Rows.size()) +
                       " bookmarks were imported. These lines are not bookmarks " +
                       "and were skipped:\r\n\r\n" + r.Error,
                   "Some Lines Not Imported!", true);
}

void TfrmBookmarks::SaveBookmarks(const std::string& fileName) {
    TLongWork work(this, "Writing the bookmarks...");
    // Writes a copy of the rows taken before the write starts.
    std::vector<TStoredBookmark> rows = FStore.Rows();
    WriteBookmarkRows(fileName, rows, work.Progress());
}

void TfrmBookmarks::EnsureLoaded() {
    // The collection is read only on first need: the first show, or a change made while the window
    // was never shown.
    if (!FStore.Loaded()) ReadCollection();
}

void TfrmBookmarks::ReadCollection() {
    TBookmarkLoad l;
    {
        TLongWork work(this, "Reading your bookmarks...");
        // The changes are shown while the progress window is still up, and the report only after
        // it has closed.
        l = FStore.Refresh(work.Progress());
        ShowChanges(l.Changes);
    }
    // Watching starts once the collection has been read.
    Watch();
    UpdateButtons();
    Report(l.Report);
}

void TfrmBookmarks::Watch() {
    if (!FWatcher) {
        FWatcher = new QFileSystemWatcher(this);
        // Created only once; later calls only add the folder.
        connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { FFollowTimer.start(); });
    }
    // The folder is watched once it exists; a missing one from the first save on.
    const std::string folder = DropTrailingBackslash(UserDataFolder());
    // The folder is added only when nothing is watched yet and it exists. Change calls this after
    // every save, so a folder created by the first save is picked up then.
    if (FWatcher->directories().isEmpty() && FolderExists(folder))
        FWatcher->addPath(QString::fromStdString(folder));
}

void TfrmBookmarks::Report(const std::string& report) {
    if (!report.empty()) ShowErrorReport(report);
}

void TfrmBookmarks::FollowFile() {
    // Re-reads only once the collection has been loaded and the store says the file on disk
    // changed.
    if (FStore.Loaded() && FStore.ChangedOnDisk()) ReadCollection();
}

void TfrmBookmarks::Change(const std::function<TRowsChanges()>& change) {
    // Loads first, so the change always works on the current rows.
    EnsureLoaded();
    TRowsChanges changes;
    try {
        changes = change();
    } catch (...) {
        if (FStore.NeedsRebuild()) ShowAllRows();
        UpdateButtons();
        throw;
    }
    ShowChanges(changes);
    Watch();
    UpdateButtons();
    // The report is taken after the list is updated, so the message shows over the current rows.
    Report(FStore.TakeReport());
}

// Adding -------------------------------------------------------------------

void TfrmBookmarks::AddBookmark(const TBookmark& b, const std::string& shown) {
    {
        // The scope ends before the confirmation, so the progress window is gone when it appears.
        TLongWork work(this, "Saving your bookmarks...");
        Change([&] { return FStore.Add({b}, work.Progress()); });
    }
    ShowMsgDlg(mkInformation, 164, mbOKOnly, "Bookmark (" + shown + "), has been added to your collection.",
               "Bookmark Added!", true);
}

void TfrmBookmarks::AddSubTopicBookmark(int32_t prophet, const std::string& title) {
    EnsureLoaded();
    // The prophet number alone is the fallback target, and GoToBookmark reads an integer target as
    // a prophet to select. A found topic gives a topic location instead.
    std::string target = std::to_string(prophet);
    if (TProphetsHelper* stories = AppfrmMain ? AppfrmMain->StoryModule() : nullptr) {
        int32_t n = stories->FindTopic(prophet, title);
        if (n >= 0) target = FormatTopicLocation(prophet, n);
    }
    AddBookmark({btSubTopic, ProphetName(prophet, 0) + " (pbuh)", title, {target}}, title);
}

void TfrmBookmarks::AddExcerptBookmark(int32_t prophet, int32_t excerpt) {
    EnsureLoaded();
    TProphetsHelper* stories = AppfrmMain ? AppfrmMain->StoryModule() : nullptr;
    // An excerpt needs the stories to build its description, so without them nothing is added.
    if (!stories) throw EHalvoraError("The stories are not loaded.");
    const std::string name = ProphetName(prophet, 0) + " (pbuh)";
    const std::string description = name + " - Qur'an " + stories->ExcerptRefText(prophet, excerpt);
    AddBookmark({btExcerpt, name, description, {FormatExcerptLocation(prophet, excerpt)}}, description);
}

void TfrmBookmarks::AddGlossaryTermBookmark(const std::string& term) {
    EnsureLoaded();
    // For example, the term "Zakat" gets the description of the glossary type name followed by ":
    // Zakat".
    const std::string description = std::string(TypeNames[btGlossaryTerm]) + ": " + term;
    AddBookmark({btGlossaryTerm, term, description, {term}}, description);
}

// The window ---------------------------------------------------------------

void TfrmBookmarks::ShowBookmarks() {
    BringToFront(this);
}

void TfrmBookmarks::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Showing the window reads the collection the first time.
    EnsureLoaded();
    UpdateButtons();
}

void TfrmBookmarks::UpdateButtons() {
    // Delete and Go act on the selection, so they are enabled only while a row is selected.
    const bool selected = lsvBookmarks->SelectedItemIndex() >= 0;
    btnDelete->setEnabled(selected);
    btnGo->setEnabled(selected);
}

bool TfrmBookmarks::eventFilter(QObject* watched, QEvent* e) {
    // The Delete key deletes, unless it is editing a name.
    if (watched == lsvBookmarks && e->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete && !static_cast<QKeyEvent*>(e)->isAutoRepeat() &&
        !lsvBookmarks->Editing()) {
        Reported([this] { DeleteBookmark(); })();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TfrmBookmarks::GoToBookmark() {
    const int row = lsvBookmarks->SelectedItemIndex();
    if (row < 0) return;
    const TBookmark b = BookmarkAt(row);
    // A sub-topic whose target is an integer selects that prophet; any other sub-topic or excerpt
    // target is parsed into prophet and number.
    switch (b.Type) {
    case btSubTopic:
    case btExcerpt: {
        if (!AppfrmMain || b.Fields.empty()) return;
        const std::string& target = b.Fields[0];
        int32_t p = 0, n = 0;
        if (b.Type == btSubTopic && IsInteger(target))
            p = StrToInt(target);
        else if (b.Type == btSubTopic)
            ParseTopicLocation(target, p, n);
        else
            ParseExcerptLocation(target, p, n);
        // A target outside the book (an imported file's) names nothing.
        if (p < 1 || p > kProphetCount) return;
        if (b.Type == btSubTopic && IsInteger(target))
            AppfrmMain->SelectProphet(p);
        else if (b.Type == btSubTopic)
            AppfrmMain->GoToSubTopic(p, n);
        else
            AppfrmMain->GoToExcerpt(p, n);
        AppfrmMain->BringToFront();
        break;
    }
    case btGlossaryTerm:
        // Glossary terms open only when the glossary window exists.
        if (frmGloss && !b.Fields.empty()) frmGloss->ShowWord(b.Fields[0], true);
        break;
    default:
        break;
    }
}

void TfrmBookmarks::DeleteBookmark() {
    // The row and its bookmark are read before the question. Both are passed to the store, which
    // is given the bookmark as well as its row.
    const int row = lsvBookmarks->SelectedItemIndex();
    if (row < 0) return;
    const int answer = ShowMsgDlg(mkConfirmation, 164, mbYesNo,
                                  "Delete Bookmark " + BookmarkAt(row).Description +
                                      " from your collection?\r\n\r\nAre you sure?",
                                  "Delete Bookmark?", true);
    // Either way the collection is written (in the order the list shows).
    const TBookmark b = BookmarkAt(row);
    TLongWork work(this, "Saving your bookmarks...");
    Change([&] {
        return answer == mrYes ? FStore.Remove(size_t(row), b, work.Progress())
                               : FStore.Save(work.Progress());
    });
}

void TfrmBookmarks::lsvBookmarksEdited(QTreeWidgetItem* item, int column) {
    // Ignores the code's own updates and any column but the name.
    if (FUpdating || column != 0) return;
    auto at = std::find(FItems.begin(), FItems.end(), item);
    if (at == FItems.end()) return;
    // The old bookmark is captured now, before the store learns of the edit.
    const TBookmark before = BookmarkAt(int(at - FItems.begin()));
    // Saved once the editor has closed: a failed save puts the rows back.
    QMetaObject::invokeMethod(this, Reported([this, item, before] { RenameItem(item, before); }),
                              Qt::QueuedConnection);
}

void TfrmBookmarks::RenameItem(QTreeWidgetItem* item, const TBookmark& before) {
    // Looked up again by pointer, because the list may have changed between the queued call and
    // now. An item that is gone is dropped silently.
    auto at = std::find(FItems.begin(), FItems.end(), item);
    if (at == FItems.end()) return;
    const size_t row = size_t(at - FItems.begin());
    // Stored as it will read back: a name is one field of the record.
    TBookmark renamed = before;
    renamed.Name = BookmarkFieldText(StoredText(item->text(0)));
    // A name whose record would exceed kMaxBookmarkRecordBytes is undone under the guard, so
    // restoring the text does not start another rename.
    if (FormatBookmarkRecord(renamed).size() > kMaxBookmarkRecordBytes) {
        {
            TUpdating guard(FUpdating);
            item->setText(0, ShownText(before.Name));
        }
        ShowMsgDlg(mkWarning, 164, mbOKOnly,
                   "This name is too long to be kept: a bookmark holds at most " +
                       std::to_string(kMaxBookmarkRecordBytes) + " characters.",
                   "Name Too Long!", true);
        return;
    }
    TLongWork work(this, "Saving your bookmarks...");
    Change([&] { return FStore.Rename(row, before, renamed.Name, work.Progress()); });
}

void TfrmBookmarks::lsvBookmarksSorted() {
    // FItems still holds the order before the sort, so each item first records its old index.
    for (size_t i = 0; i < FItems.size(); ++i)
        static_cast<TBookmarkItem*>(FItems[i])->Row = i;
    std::vector<size_t> order(FItems.size());
    for (size_t i = 0; i < FItems.size(); ++i) {
        FItems[i] = lsvBookmarks->topLevelItem(int(i));
        // order[i] is the old index of the row now at i: rows A, B, C sorted to C, A, B give {2,
        // 0, 1}.
        order[i] = static_cast<TBookmarkItem*>(FItems[i])->Row;
    }
    FStore.Reorder(order);
}

TFileDialogRequest TfrmBookmarks::FileRequest(const char* caption) {
    TFileDialogRequest request;
    request.Caption = QString::fromLatin1(caption);
    request.Filter = QString::fromLatin1(kFilter);
    // Default file name and suffix for both import and export.
    request.FileName = QStringLiteral("Bookmarks.sbk");
    request.DefaultSuffix = QStringLiteral("sbk");
    request.Parent = this;
    return request;
}

void TfrmBookmarks::ImportBookmarks() {
    if (ShowMsgDlg(mkConfirmation, 164, mbYesNo, kImportText, "Import into your Bookmarks?", true) != mrYes)
        return;
    TFileDialogRequest request = FileRequest("Select Bookmarks file to Import");
    std::string path;
    if (!ChooseOpenFile(request, path)) return;
    // Importing the collection into itself is refused whether it is reached through the same name
    // or another path to the same file.
    if (SameFile(path, CollectionFile())) {
        ShowMsgDlg(mkWarning, 164, mbOKOnly, kOwnCollectionText, "You can't import your own collection!",
                   true);
        return;
    }
    EnsureLoaded();
    LoadBookmarks(path);
}

void TfrmBookmarks::ExportBookmarks() {
    if (ShowMsgDlg(mkConfirmation, 164, mbYesNo, kExportText, "Export your Bookmarks?", true) != mrYes)
        return;
    TFileDialogRequest request = FileRequest("Select Bookmarks file to Export to");
    request.ConfirmOverwrite = false; // asked below, in the program's own dialog
    std::string path;
    if (!ChooseSaveFile(request, path)) return;
    // The overwrite question comes only after a file was chosen and only when that path exists;
    // answering no ends the export.
    if (FileExists(path) &&
        ShowMsgDlg(mkConfirmation, 164, mbYesNo,
                   "The file \"" + path + "\" already exists.\r\n\r\nDo you want to replace it?",
                   "Replace the existing file?", true) != mrYes)
        return;
    EnsureLoaded();
    // The collection itself is only ever written with its guard.
    if (SameFile(path, CollectionFile()))
        Change([&] { return FStore.Save(); });
    else
        SaveBookmarks(path);
}

void TfrmBookmarks::ClearBookmarks() {
    if (ShowMsgDlg(mkConfirmation, 240, mbYesNo, kClearText, "Delete All Bookmarks?", true) != mrYes) return;
    TLongWork work(this, "Clearing your bookmarks...");
    // The store is given the backup path, and the list follows the changes Clear returns.
    Change([&] { return FStore.Clear(BackupFile(), work.Progress()); });
}
