// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/searchform_ui.h"

#include "controls/look.h"

#include "app/appbase.h"
#include "content/glossary.h"
#include "content/quran.h"
#include "content/surahs.h"
#include "controls/controlutils.h"
#include "controls/schemes.h"
#include "controls/vrnbutton.h"
#include "controls/vrnhtml.h"
#include "controls/vrntreeview.h"
#include "desktop/qtstrings_ui.h"
#include "pages/composer.h"
#include "shell/msgdlg_ui.h"
#include "util/strutils.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

// Set by the first TfrmSearch constructed while it is null, and cleared by the destructor only
// when it still names the window being destroyed.
TfrmSearch* frmSearch = nullptr;

namespace {

// Stores the hit's position in FResults.Hits. Group rows and "more" rows store -1, so HitOf gives
// null for them and the preview clears when one of them is selected.
constexpr int kHitRole = Qt::UserRole + 1;  // index into the results' hits, -1 for a group
constexpr int kHtmlRole = Qt::UserRole + 2; // the row as rich text
// Only "more" rows carry this role, so OpenSelected can tell them apart with isValid() and pass
// the stored kind to LoadMore.
constexpr int kMoreRole = Qt::UserRole + 3; // on a "more" row: the kind it lists
// Passed as the Limit of every search. Hits of a kind beyond this many are counted but not listed
// until a "more" row asks for them.
constexpr int kLimitPerKind = 100;

QString Escape(const std::string& utf8) {
    return QString::fromUtf8(utf8).toHtmlEscaped();
}

// A snippet's hits marked in the rich text of a row.
QString SnippetHtml(const std::string& snippet) {
    // The snippet is escaped before the marker characters become tags. In the other order, the
    // inserted <b> tags would be escaped along with the text and show as plain characters.
    QString s = Escape(snippet);
    s.replace(QChar(kHitStart), QStringLiteral("<b style=\"background-color:#FFE060\">"));
    s.replace(QChar(kHitEnd), QStringLiteral("</b>"));
    return s;
}

// Rows drawn as wrapped rich text: a hit's title, then its snippet.
class TResultDelegate : public QStyledItemDelegate {
public:
    // The tree is kept so that sizeHint can measure rows against the current viewport width rather
    // than the width the view offers.
    explicit TResultDelegate(TVrnTreeView* tree) : QStyledItemDelegate(tree), FTree(tree) {}

    // The item is drawn by the style with its text cleared, so the background, selection and focus
    // frame come from the style and the plain title is not drawn under the rich text. The document
    // is then drawn offset by (2,1). Its text colour switches to HighlightedText on selected rows
    // so it stays readable on the selection colour.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
        QTextDocument doc;
        Prepare(doc, opt, index);
        p->save();
        p->translate(opt.rect.topLeft() + QPoint(2, 1));
        QAbstractTextDocumentLayout::PaintContext ctx;
        bool selected = opt.state & QStyle::State_Selected;
        ctx.palette.setColor(QPalette::Text, selected ? opt.palette.color(QPalette::HighlightedText)
                                                      : opt.palette.color(QPalette::Text));
        doc.documentLayout()->draw(p, ctx);
        p->restore();
    }

    // Rows wrap, so their height depends on width. The width is the viewport minus one indentation
    // per ancestor plus one. Example: a hit under a kind row has depth 1; with indentation 16 and
    // a 600-pixel viewport it gets 568, wraps at 564, and its height is the laid-out document
    // height plus 2.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        int depth = 0;
        for (QModelIndex i = index.parent(); i.isValid(); i = i.parent())
            ++depth;
        opt.rect.setWidth(FTree->viewport()->width() - FTree->indentation() * (depth + 1));
        QTextDocument doc;
        Prepare(doc, opt, index);
        return {opt.rect.width(), static_cast<int>(doc.size().height()) + 2};
    }

private:
    // Shared by paint and sizeHint, so the height measured and the text drawn use the same font,
    // margin and wrap width. The wrap width never falls below 80 pixels, even in a very narrow
    // view.
    static void Prepare(QTextDocument& doc, const QStyleOptionViewItem& opt, const QModelIndex& index) {
        doc.setDefaultFont(opt.font);
        doc.setDocumentMargin(1);
        doc.setHtml(index.data(kHtmlRole).toString());
        doc.setTextWidth(std::max(80, opt.rect.width() - 4));
    }
    TVrnTreeView* FTree;
};

} // namespace

// Gives the caption of a kind's group row and the words of the result counts. A value outside the
// four kinds gives an empty caption.
const char* SearchKindCaption(TSearchKind kind) {
    switch (kind) {
    case TSearchKind::Story:
        return "Stories";
    case TSearchKind::Document:
        return "Documents";
    case TSearchKind::Glossary:
        return "Glossary";
    case TSearchKind::Quran:
        return "Qur'an";
    }
    return "";
}

// Widgets are built before ConnectHandlers, and handlers are connected before ApplyState. The
// check boxes' toggled signals fired by ApplyState are ignored only through FApplying. btnSearch
// must already exist from BuildQueryRow before the auto-default loop below touches it.
TfrmSearch::TfrmSearch(QWidget* parent, TepScheme* scheme) : QDialog(parent) {
    if (!frmSearch) frmSearch = this;
    setWindowTitle(QStringLiteral("Search"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    PaintBlack(this);
    resize(700, 640);
    setMinimumSize(560, 440);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->setSpacing(6);
    spnlName = new TepSchemePanel(this);
    spnlName->setFixedHeight(30);
    if (scheme) spnlName->SetScheme(scheme);
    lblWinName = HeadingLabel(spnlName, QStringLiteral("Search the Stories, Documents, Glossary and Qur'an"),
                              {10, true});
    auto* head = new QHBoxLayout(spnlName);
    head->setContentsMargins(12, 0, 12, 0);
    head->addWidget(lblWinName);
    outer->addWidget(spnlName);

    BuildQueryRow(outer);
    BuildScopeRow(outer);

    lblStatus = HeadingLabel(this, QString(), {8, false, kSilver});
    lblStatus->setContentsMargins(12, 0, 12, 0);
    lblStatus->setWordWrap(true);
    outer->addWidget(lblStatus);
    lblSuggest = HeadingLabel(this, QString(), {8, false, kSilver});
    lblSuggest->setContentsMargins(12, 0, 12, 0);
    lblSuggest->setTextFormat(Qt::RichText);
    lblSuggest->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    lblSuggest->setAccessibleName(QStringLiteral("Suggested spellings"));
    lblSuggest->hide();
    outer->addWidget(lblSuggest);

    BuildResults();
    auto* body = new QHBoxLayout;
    body->setContentsMargins(12, 0, 12, 0);
    body->addWidget(splResults);
    outer->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    auto* hint = HeadingLabel(this, QStringLiteral("Enter or a double-click opens the page at the hit."),
                              {7, false, kSilver});
    buttons->addWidget(hint, 1);
    btnClose = new TVrnButton(QStringLiteral("Close"), this);
    btnClose->setFixedSize(75, 25);
    buttons->addWidget(btnClose);
    // Enter belongs to the field (search) and the results (open), never to a
    // default button that would search again under an opened result.
    for (TVrnButton* b : {btnSearch, btnClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    outer->addLayout(buttons);

    // The stored scope, order and query history are loaded and pushed into the controls last, once
    // every control they set exists.
    ConnectHandlers();
    FState = LoadSearchState();
    ApplyState();
    SetStatus(QStringLiteral("Type words, a \"phrase\" or a verse such as 2:255 and press Enter."));
}

// The query field is an editable combo box so the history can drop down. NoInsert keeps Enter from
// adding entries; the list is rebuilt only by ApplyState from FState.History. edtQuery is the
// combo box's own line edit, and handlers are attached to it.
void TfrmSearch::BuildQueryRow(QVBoxLayout* outer) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 0, 12, 0);
    lblFind = HeadingLabel(this, QStringLiteral("Find:"), {8, true});
    cbxQuery = new QComboBox(this);
    cbxQuery->setEditable(true);
    cbxQuery->setInsertPolicy(QComboBox::NoInsert);
    cbxQuery->setMaxVisibleItems(static_cast<int>(kSearchHistoryLength));
    cbxQuery->setFont(ProgramFont(9));
    cbxQuery->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cbxQuery->setAccessibleName("Search for");
    edtQuery = cbxQuery->lineEdit();
    edtQuery->setAccessibleName("Search for");
    edtQuery->setPlaceholderText(QStringLiteral("words, a \"phrase\", or a verse such as 2:255"));
    btnSearch = new TVrnButton(QStringLiteral("Search"), this);
    btnSearch->setFixedSize(75, 25);
    row->addWidget(lblFind);
    row->addWidget(cbxQuery, 1);
    row->addWidget(btnSearch);
    outer->addLayout(row);
    lblHint =
        HeadingLabel(this,
                     QStringLiteral("All words must occur.  a OR b: either  \u00B7  -word: without  \u00B7  "
                                    "word*: begins with  \u00B7  \"a phrase\"  \u00B7  \"word\": this form "
                                    "only  \u00B7  2:255, 18:60-82, Al-Kahf 60, surah 18: verses"),
                     {7, false, kSilver});
    lblHint->setWordWrap(true);
    // The left margin adds the label's width and a small gap to the row margin, so the syntax hint
    // starts near the field instead of under "Find:".
    lblHint->setContentsMargins(12 + lblFind->sizeHint().width() + 6, 0, 12, 0);
    outer->addWidget(lblHint);
}

// The combo box indices carry meaning. In cbxVerses, 0 is every verse and 1 is quoted verses. In
// cbxOrder, 0 is rank and 1 is book order. Options and ApplyState both read and write these exact
// indices.
void TfrmSearch::BuildScopeRow(QVBoxLayout* outer) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    row->addWidget(HeadingLabel(this, QStringLiteral("In:"), {8, true}));
    auto box = [this, row](const QString& caption) {
        auto* c = new QCheckBox(caption, this);
        c->setFont(ProgramFont(8, true));
        SetTextColour(c, Qt::white);
        c->setCursor(Qt::PointingHandCursor);
        row->addWidget(c);
        return c;
    };
    chkStories = box(QStringLiteral("Stories"));
    chkDocuments = box(QStringLiteral("Documents"));
    chkGlossary = box(QStringLiteral("Glossary"));
    chkQuran = box(QStringLiteral("Qur'an:"));
    auto choice = [this, row](const QStringList& items, const QString& name) {
        auto* c = new QComboBox(this);
        c->addItems(items);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        c->setFont(ProgramFont(8));
        c->setAccessibleName(name);
        row->addWidget(c);
        return c;
    };
    cbxVerses = choice({QStringLiteral("every verse"), QStringLiteral("quoted verses")},
                       QStringLiteral("Which verses"));
    row->addStretch(1);
    cbxOrder = choice({QStringLiteral("Best matches first"), QStringLiteral("Book order")},
                      QStringLiteral("Order of the results"));
    outer->addLayout(row);
}

// While FApplying is set, the signals fired by setting the controls do not reach ScopeChanged, so
// loading does not save or search again. cbxQuery->clear() would empty the field, so the typed
// text is kept and put back. Index -1 leaves no history entry selected, so the field is not
// overwritten by the first remembered query.
void TfrmSearch::ApplyState() {
    FApplying = true;
    chkStories->setChecked(FState.Stories);
    chkDocuments->setChecked(FState.Documents);
    chkGlossary->setChecked(FState.Glossary);
    chkQuran->setChecked(FState.Quran);
    cbxVerses->setCurrentIndex(FState.QuotedOnly ? 1 : 0);
    cbxVerses->setEnabled(FState.Quran);
    cbxOrder->setCurrentIndex(FState.BookOrder ? 1 : 0);
    const QString text = edtQuery->text();
    cbxQuery->clear();
    for (const auto& q : FState.History)
        cbxQuery->addItem(QString::fromUtf8(q));
    cbxQuery->setCurrentIndex(-1);
    edtQuery->setText(text);
    FApplying = false;
}

// Save failures are swallowed on purpose, so a search never stops because the state cannot be
// stored.
void TfrmSearch::SaveState() {
    try {
        SaveSearchState(FState);
    } catch (const std::exception&) {
        // The choices and the last queries are a convenience: a settings file
        // that cannot be written costs them, and the search goes on.
    }
}

// Built from the controls, not from FState, so it reflects what is on screen even before
// ScopeChanged has copied it across.
TSearchOptions TfrmSearch::Options() const {
    TSearchOptions o;
    o.Scope.Stories = chkStories->isChecked();
    o.Scope.Documents = chkDocuments->isChecked();
    o.Scope.Glossary = chkGlossary->isChecked();
    o.Scope.Quran = chkQuran->isChecked();
    o.Scope.QuotedOnly = cbxVerses->currentIndex() == 1;
    o.Order = cbxOrder->currentIndex() == 1 ? TSearchOrder::Book : TSearchOrder::Rank;
    o.Limit = kLimitPerKind;
    return o;
}

// Each scope or order change is copied into FState and saved at once. It searches again only after
// a search has been run and the index is ready. RunSearch reads the field, so a query edited but
// not yet submitted is what gets searched.
void TfrmSearch::ScopeChanged() {
    if (FApplying) return;
    TSearchOptions o = Options();
    cbxVerses->setEnabled(o.Scope.Quran);
    FState.Stories = o.Scope.Stories;
    FState.Documents = o.Scope.Documents;
    FState.Glossary = o.Scope.Glossary;
    FState.Quran = o.Scope.Quran;
    FState.QuotedOnly = o.Scope.QuotedOnly;
    FState.BookOrder = o.Order == TSearchOrder::Book;
    SaveState();
    // The results shown follow at once.
    if (!FQuery.empty() && FIndex.Ready()) RunSearch();
}

// Row heights must not be uniform because the delegate sizes each row by its wrapped text. With
// the horizontal scroll bar off, the viewport width is the wrap width. The list gets three parts
// of the splitter's extra space and the preview two.
void TfrmSearch::BuildResults() {
    splResults = new QSplitter(Qt::Vertical, this);
    splResults->setHandleWidth(6);
    splResults->setChildrenCollapsible(false);
    trvResults = new TVrnTreeView(splResults);
    trvResults->setAccessibleName("Search results");
    trvResults->setHeaderHidden(true);
    trvResults->setIndentation(16);
    trvResults->setFont(ProgramFont(8));
    trvResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trvResults->setUniformRowHeights(false);
    trvResults->setWordWrap(true);
    trvResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    trvResults->setItemDelegate(new TResultDelegate(trvResults));
    PaintList(trvResults);
    Preview = new TVrnHTML(splResults);
    Preview->setAccessibleName("Preview");
    Preview->document()->setDefaultFont(ProgramFont(9));
    Preview->setFrameShape(QFrame::StyledPanel);
    {
        // The page colour, also while nothing is shown.
        QPalette pp = Preview->palette();
        pp.setColor(QPalette::Base, ColorFromRef(kPageBackground));
        Preview->setPalette(pp);
    }
    splResults->addWidget(trvResults);
    splResults->addWidget(Preview);
    splResults->setStretchFactor(0, 3);
    splResults->setStretchFactor(1, 2);
}

// The timer only polls: every 25 ms CheckIndex asks whether the worker has finished the index.
void TfrmSearch::ConnectHandlers() {
    tmrIndex.setInterval(25);
    ConnectReported(&tmrIndex, &QTimer::timeout, this, [this] { CheckIndex(); });
    ConnectReported(edtQuery, &QLineEdit::returnPressed, this, [this] { RunSearch(); });
    // A query taken from the drop-down is searched at once.
    // (The combo box also says so when its field, holding a listed query,
    // loses the focus: the results then stay.)
    ConnectReported(cbxQuery, &QComboBox::activated, this, [this] {
        // Comparing with the last searched query keeps the results, and the selection in them,
        // when the combo box reports a listed query that is already shown.
        if (edtQuery->text().toUtf8().toStdString() != FQuery) RunSearch();
    });
    edtQuery->installEventFilter(this);
    for (QCheckBox* c : {chkStories, chkDocuments, chkGlossary, chkQuran})
        ConnectReported(c, &QCheckBox::toggled, this, [this] { ScopeChanged(); });
    for (QComboBox* c : {cbxVerses, cbxOrder})
        ConnectReported(c, &QComboBox::currentIndexChanged, this, [this] { ScopeChanged(); });
    ConnectReported(lblSuggest, &QLabel::linkActivated, this, [this](const QString& link) {
        // The suggestion's href was percent-encoded when the link was built, so decoding here
        // restores the exact suggested text, spaces and quotes included.
        edtQuery->setText(QUrl::fromPercentEncoding(link.toUtf8()));
        RunSearch();
    });
    // Scrolled to the end, the list takes the next hits of its last kind.
    ConnectReported(trvResults->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // The guard ignores several cases: scroll moves made while rows are being added, a load
        // already queued, position 0 (which also covers a list too short to scroll, where the
        // maximum is 0), and any position short of the end.
        if (FFilling || FLoadQueued || value == 0 || value < trvResults->verticalScrollBar()->maximum())
            return;
        // After the view has done with the scroll that asked: listing more
        // replaces the "more" row the view may be working on.
        FLoadQueued = true;
        QMetaObject::invokeMethod(this, Reported([this] {
                                      FLoadQueued = false;
                                      // Of the kinds that still have a "more" row, the one with
                                      // the highest kind number is loaded, and only one per scroll
                                      // to the end.
                                      for (int k = kSearchKindCount - 1; k >= 0; --k)
                                          if (FMoreItems[static_cast<size_t>(k)]) {
                                              LoadMore(static_cast<TSearchKind>(k));
                                              break;
                                          }
                                  }),
                                  Qt::QueuedConnection);
    });
    ConnectReported(btnSearch, &QPushButton::clicked, this, [this] { RunSearch(); });
    // Closing needs no error reporting, so it uses a plain connection.
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // Enter (below) and a double-click; not the view's activation, which
    // some styles give a single click.
    ConnectReported(trvResults, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelected(); });
    trvResults->installEventFilter(this);
    // A group or "more" row gives HitOf null, which clears the preview.
    ConnectReported(trvResults, &QTreeWidget::currentItemChanged, this,
                    [this](QTreeWidgetItem* item) { ShowPreview(HitOf(item), false); });
    // The text size is the reader's, shared with the main page.
    auto changeSize = [](int step) {
        if (AppfrmMain) AppfrmMain->ChangeTextSize(step);
    };
    AddTextSizeKeys(this, changeSize);
    ConnectReported(Preview, &TVrnHTML::ZoomRequested, this, changeSize);
}

// The heading colour is written into the preview's HTML, so the shown hit is rendered again,
// keeping its whole-surah or excerpt mode. FPreviewIndex is an index rather than a pointer because
// LoadMore appends to FResults.Hits.
void TfrmSearch::SetHighlightColour(uint32_t colour) {
    FHighlightColour = colour;
    const QColor c = ColorFromRef(colour);
    Preview->SetLinkColors(c, c);
    Preview->SetMarkColour(c);
    if (FPreviewIndex >= 0) ShowPreview(&FResults.Hits[static_cast<size_t>(FPreviewIndex)], FPreviewWhole);
}

// Disconnecting every child from this window first keeps late signals, such as the field losing
// focus, from running handlers on a half-destroyed window.
TfrmSearch::~TfrmSearch() {
    // The controls outlive the index while the window goes: their last
    // signals (a field losing the focus) must not reach it.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    if (frmSearch == this) frmSearch = nullptr;
}

// In the field, a plain Down moves the focus into the results and selects the first top-level row
// if none is current. It is left alone when the list is empty. In the results, Enter and Return
// open the current row. Every other event goes on to the dialog's usual handling.
bool TfrmSearch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtQuery && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Down goes to the results (Alt+Down opens the last queries).
        if (k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier &&
            trvResults->topLevelItemCount() > 0) {
            trvResults->setFocus();
            if (!trvResults->currentItem()) trvResults->setCurrentItem(trvResults->topLevelItem(0));
            return true;
        }
    }
    if (watched == trvResults && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Wrapped in Reported like the connected handlers, so a failure while opening is
            // reported the same way as one from a signal.
            Reported([this] { OpenSelected(); })();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Neither module is owned. Either may stay null, and ShowPreview then falls back to the snippet
// view for that kind.
void TfrmSearch::SetModules(TQuranHelper* quran, TGlossaryHelper* glossary) {
    FQuran = quran;
    FGlossary = glossary;
}

void TfrmSearch::SetScheme(TepScheme* scheme) {
    spnlName->SetScheme(scheme);
}

void TfrmSearch::SetStatus(const QString& text) {
    lblStatus->setText(text);
}

// The preview takes the main window's text size each time the window is shown. The index is first
// started here, so it costs nothing until search is used.
void TfrmSearch::ShowSearch() {
    if (AppfrmMain) Preview->SetZoom(AppfrmMain->TextSize());
    show();
    raise();
    activateWindow();
    edtQuery->setFocus();
    edtQuery->selectAll();
    StartIndex();
}

// Runs its body once. Without a CollectSources callback the index is built from empty sources.
void TfrmSearch::StartIndex() {
    if (FIndexStarted) return;
    FIndexStarted = true;
    // The texts are read here, on the window's thread, where the modules live;
    // the index is built on a worker thread while the window stays responsive.
    FIndex.StartBuild(CollectSources ? CollectSources() : TSearchSources{});
    tmrIndex.start();
}

// Once the index is ready the polling stops. A search asked for while it was building runs now. If
// the build failed, RunSearch shows the error.
void TfrmSearch::CheckIndex() {
    if (!FIndex.Ready()) return;
    tmrIndex.stop();
    if (FSearchPending) {
        FSearchPending = false;
        RunSearch();
    }
}

// Before the index is ready, the request is only remembered and the status says so. A build error
// blocks every search. FQuery and FQueryOptions are kept because LoadMore and OpenSelected must
// ask the index about the same query and scope that produced the listed hits.
void TfrmSearch::RunSearch() {
    StartIndex();
    if (!FIndex.Ready()) {
        FSearchPending = true;
        SetStatus(QStringLiteral("Preparing the search index..."));
        return;
    }
    if (!FIndex.BuildError().empty()) {
        SetStatus(QStringLiteral("The search index could not be built: %1")
                      .arg(QString::fromStdString(FIndex.BuildError())));
        return;
    }
    const QString query = edtQuery->text();
    FPreviewIndex = -1; // it indexes the results replaced here
    FQuery = query.toUtf8().toStdString();
    FQueryOptions = Options();
    FResults = FIndex.Search(FQuery, FQueryOptions);
    if (!FResults.EmptyQuery) {
        // History is saved, and the combo box rebuilt, only when RememberQuery changed its length
        // or its newest entry. Example: searching the newest query again leaves both unchanged, so
        // nothing is written.
        const size_t before = FState.History.size();
        const std::string first = before ? FState.History.front() : std::string();
        RememberQuery(FState, FQuery);
        if (FState.History.size() != before || (before && FState.History.front() != first)) {
            SaveState();
            ApplyState();
        }
    }
    FillResults(query.trimmed());
}

// Each kind with hits adds "n in the <kind>", lower-cased, and kinds with none are skipped.
// Example: 3 stories and 5 verses give "3 in the stories, 5 in the qur'an". The replace afterwards
// restores the capital Q.
void TfrmSearch::ShowCounts(const QString& query) {
    QString counts;
    for (int k = 0; k < kSearchKindCount; ++k) {
        int n = FResults.Counts[static_cast<size_t>(k)];
        if (n == 0) continue;
        if (!counts.isEmpty()) counts += QStringLiteral(", ");
        counts +=
            QStringLiteral("%1 in the %2")
                .arg(n)
                .arg(k == 2 ? QStringLiteral("glossary")
                            : QString::fromUtf8(SearchKindCaption(static_cast<TSearchKind>(k))).toLower());
    }
    counts.replace(QStringLiteral("the qur'an"), QStringLiteral("the Qur'an"));
    // A right-to-left query is isolated, or the numbers and colon around it
    // are reordered with it.
    const QString shown = query.isRightToLeft() ? QChar(0x2068) + query + QChar(0x2069) : query;
    SetStatus(QStringLiteral("%1 %2 for %3: %4.")
                  .arg(FResults.Total())
                  .arg(FResults.Total() == 1 ? QStringLiteral("result") : QStringLiteral("results"))
                  .arg(shown, counts));
}

// Every piece of per-listing state is reset together: tree, kind rows, "more" rows, listed counts,
// story groups, preview and suggestions. AddHits and UpdateMoreRows rely on all of them starting
// empty. A reference to a verse that does not exist and an empty query end here with only a
// status.
void TfrmSearch::FillResults(const QString& query) {
    trvResults->clear();
    FKindItems.fill(nullptr);
    FMoreItems.fill(nullptr);
    FListed.fill(0);
    FGroupItems.clear();
    Preview->ClearPage();
    lblSuggest->hide();
    const TVerseQuery& ref = FResults.Reference;
    if (ref.IsReference && !ref.Exists) {
        SetStatus(QString::fromUtf8(ref.Message));
        return;
    }
    if (FResults.EmptyQuery) {
        SetStatus(QStringLiteral("Type a word or a \"phrase\" to search for."));
        return;
    }
    if (FResults.Total() == 0) {
        SetStatus(QStringLiteral("No results for %1. Try another spelling or fewer words.").arg(query));
        // Each suggestion becomes a link whose href is percent-encoded and whose visible text is
        // HTML-escaped. The link colour follows the highlight colour.
        if (!FResults.Suggestions.empty()) {
            QStringList links;
            for (const auto& sgt : FResults.Suggestions) {
                const QString text = QString::fromUtf8(sgt);
                links << QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
                             .arg(QString::fromUtf8(QUrl::toPercentEncoding(text)),
                                  LookColour(FHighlightColour).name(), text.toHtmlEscaped());
            }
            lblSuggest->setText(QStringLiteral("Did you mean %1?").arg(links.join(QStringLiteral(", "))));
            lblSuggest->show();
        }
        return;
    }
    // Example: a reference 18:60-82 gives the surah title, then "18:60-82: N verses, quoted in M
    // story passages." A single verse drops the "-to" part.
    if (ref.IsReference) {
        const int verses = FResults.Counts[static_cast<size_t>(TSearchKind::Quran)];
        const int stories = FResults.Counts[static_cast<size_t>(TSearchKind::Story)];
        SetStatus(
            QStringLiteral("%1: %2 %3, quoted in %4 %5.")
                .arg(QString::fromUtf8(AnsiToUtf8(SurahTitle(ref.Surah, 0))) +
                     QStringLiteral(" %1:%2").arg(ref.Surah).arg(ref.FromVerse) +
                     (ref.ToVerse != ref.FromVerse ? QStringLiteral("-%1").arg(ref.ToVerse) : QString()))
                .arg(verses)
                .arg(verses == 1 ? QStringLiteral("verse") : QStringLiteral("verses"))
                .arg(stories)
                .arg(stories == 1 ? QStringLiteral("story passage") : QStringLiteral("story passages")));
    } else {
        ShowCounts(query);
    }
    // All hits are listed, and the first row of the first hit's kind is selected, which also fills
    // the preview.
    AddHits(0);
    if (QTreeWidgetItem* first = FirstHitItem(FResults.Hits.front().Kind)) trvResults->setCurrentItem(first);
}

// Rows are added from the given index onward, so LoadMore can append without rebuilding. The TDone
// guard clears FFilling on every exit, including an exception, so the scroll handler is never left
// switched off.
void TfrmSearch::AddHits(size_t from) {
    // Rows added move the scroll bar: that is no reader asking for more.
    FFilling = true;
    struct TDone {
        bool& f;
        ~TDone() { f = false; }
    } done{FFilling};
    auto groupRow = [](QTreeWidgetItem* item, const QString& text, int count) {
        item->setData(0, kHitRole, -1);
        item->setData(0, kHtmlRole, QStringLiteral("<b>%1</b> (%2)").arg(text.toHtmlEscaped()).arg(count));
    };
    for (size_t i = from; i < FResults.Hits.size(); ++i) {
        const TSearchHit& h = FResults.Hits[i];
        const auto k = static_cast<size_t>(h.Kind);
        // A kind's row is created at its first hit, so kind rows appear in the order their first
        // hits come. The number shown is the kind's full count, not the number listed.
        QTreeWidgetItem*& kindItem = FKindItems[k];
        if (!kindItem) {
            kindItem = new QTreeWidgetItem(trvResults);
            groupRow(kindItem, QString::fromUtf8(SearchKindCaption(h.Kind)), FResults.Counts[k]);
            kindItem->setExpanded(true);
        }
        QTreeWidgetItem* parent = kindItem;
        // Stories gather under their prophet, in the order of their best hit.
        if (h.Kind == TSearchKind::Story) {
            // Story groups are keyed by group name in FGroupItems, so later batches add to the
            // same prophet's row instead of making a new one.
            QTreeWidgetItem*& group = FGroupItems[h.Group];
            if (!group) {
                group = new QTreeWidgetItem(kindItem);
                group->setExpanded(true);
            }
            parent = group;
        }
        auto* item = new QTreeWidgetItem(parent);
        // The stored value is the hit's position in FResults.Hits. Positions stay valid because
        // hits are only ever appended, until the next search replaces them.
        item->setData(0, kHitRole, static_cast<int>(i));
        item->setData(0, kHtmlRole,
                      QStringLiteral("<b>%1</b><br>%2").arg(Escape(h.Title), SnippetHtml(h.Snippet)));
        item->setText(0, QString::fromUtf8(h.Title));
        ++FListed[k];
    }
    // Group captions are recomputed after every batch from childCount, so they show the passages
    // listed so far.
    for (auto& [name, group] : FGroupItems)
        groupRow(group, QString::fromUtf8(name), group->childCount());
    // "More" rows are rebuilt after the new hits so each one stays the last child of its kind,
    // below rows just added.
    UpdateMoreRows();
    trvResults->expandAll();
}

// Each kind's old "more" row is deleted and, while hits remain unlisted, a new one is appended.
// Example: 250 counted and 100 listed give "150 more". A kind with nothing left, or with no listed
// hits and so no kind row, gets none.
void TfrmSearch::UpdateMoreRows() {
    for (int k = 0; k < kSearchKindCount; ++k) {
        const auto i = static_cast<size_t>(k);
        delete FMoreItems[i];
        FMoreItems[i] = nullptr;
        const int left = FResults.Counts[i] - FListed[i];
        if (left <= 0 || !FKindItems[i]) continue;
        auto* more = new QTreeWidgetItem(FKindItems[i]);
        more->setData(0, kHitRole, -1);
        more->setData(0, kMoreRole, k);
        // The whole string is escaped and then only the <i> tags are restored, so the text around
        // them is escaped while the italics survive.
        more->setData(0, kHtmlRole,
                      QStringLiteral("<i>%1 more (Enter or scroll down to list them)</i>")
                          .arg(left)
                          .toHtmlEscaped()
                          .replace(QStringLiteral("&lt;i&gt;"), QStringLiteral("<i>"))
                          .replace(QStringLiteral("&lt;/i&gt;"), QStringLiteral("</i>")));
        more->setText(0, QStringLiteral("%1 more").arg(left));
        FMoreItems[i] = more;
    }
}

// The index is asked for this kind's hits after the FListed[k] already shown. An empty answer
// marks the kind fully listed, which removes its "more" row, and returns false.
bool TfrmSearch::LoadMore(TSearchKind kind) {
    const auto k = static_cast<size_t>(kind);
    if (!FMoreItems[k]) return false;
    const size_t before = FResults.Hits.size();
    std::vector<TSearchHit> more = FIndex.More(FQuery, FQueryOptions, kind, FListed[k]);
    if (more.empty()) {
        // The index answers no more than it counted: nothing left to list.
        FListed[k] = FResults.Counts[k];
        UpdateMoreRows();
        return false;
    }
    // Whether the "more" row is current has to be noted before AddHits, because UpdateMoreRows
    // deletes that row.
    QTreeWidgetItem* current = trvResults->currentItem();
    const bool onMore = current == FMoreItems[k];
    for (auto& h : more)
        FResults.Hits.push_back(std::move(h));
    AddHits(before);
    if (onMore) {
        // The first of the rows just listed takes the place of the "more" row.
        for (QTreeWidgetItemIterator it(trvResults); *it; ++it)
            if ((*it)->data(0, kHitRole).toInt() == static_cast<int>(before)) {
                trvResults->setCurrentItem(*it);
                break;
            }
    }
    return true;
}

// Non-numeric, negative or out-of-range hit indices give null, which covers group and "more" rows.
const TSearchHit* TfrmSearch::HitOf(QTreeWidgetItem* item) const {
    if (!item) return nullptr;
    bool ok = false;
    int i = item->data(0, kHitRole).toInt(&ok);
    if (!ok || i < 0 || i >= static_cast<int>(FResults.Hits.size())) return nullptr;
    return &FResults.Hits[static_cast<size_t>(i)];
}

// The tree is walked in display order, so the result is the topmost listed hit of that kind, or
// null.
QTreeWidgetItem* TfrmSearch::FirstHitItem(TSearchKind kind) const {
    for (QTreeWidgetItemIterator it(trvResults); *it; ++it) {
        const TSearchHit* h = HitOf(*it);
        if (h && h->Kind == kind) return *it;
    }
    return nullptr;
}

// Only a pointer into FResults.Hits gives an index. Null, or a pointer to a copy elsewhere, gives
// -1.
int TfrmSearch::IndexOf(const TSearchHit* hit) const {
    if (!hit || FResults.Hits.empty() || hit < &FResults.Hits.front() || hit > &FResults.Hits.back())
        return -1;
    return static_cast<int>(hit - &FResults.Hits.front());
}

// The shown hit is remembered by index with its mode, so SetHighlightColour can render it again.
void TfrmSearch::ShowPreview(const TSearchHit* hit, bool whole) {
    FPreviewIndex = IndexOf(hit);
    FPreviewWhole = whole;
    if (!hit) {
        Preview->ClearPage();
        return;
    }
    const QString hitText = QString::fromUtf8(hit->HitText);
    const std::string head = "<BODY BGCOLOR=\"" + HtmlColor(kPageBackground) + "\"><FONT FACE=Verdana>";
    auto heading = [this](const std::string& text) {
        return "<B><FONT COLOR=\"" + HtmlColor(FHighlightColour) + "\">" + text + "</FONT></B><BR><BR>";
    };
    if (hit->Kind == TSearchKind::Quran && FQuran && IsValidSurah(hit->A)) {
        // A verse has no page of its own: the surah is its page. The preview
        // shows the verses around it; opening shows the whole surah.
        int first = whole ? 1 : std::max(1, hit->B - 2);
        int last = whole ? VerseCount(hit->A) : std::min(VerseCount(hit->A), hit->B + 2);
        std::string html = head + heading(SurahTitle(hit->A, 2));
        for (int v = first; v <= last; ++v) {
            std::string text;
            try {
                text = FQuran->VerseText(hit->A, v);
            } catch (const std::exception&) {
                continue;
            }
            // Each verse gets an anchor named V plus its number. HighlightMatch uses that anchor
            // to find the hit verse and mark the hit's occurrence there.
            html += "<A NAME=V" + std::to_string(v) + "></A><B>" + std::to_string(hit->A) + ":" +
                    std::to_string(v) + "</B> " + text + "<BR><BR>";
        }
        Preview->ClearPage();
        Preview->LoadFromString(html + "</FONT>");
        Preview->HighlightMatch(hitText, hit->Occurrence, "V" + std::to_string(hit->B));
        return;
    }
    // The glossary entry is shown only when its index is within the glossary's count. Otherwise it
    // falls through to the snippet view below.
    if (hit->Kind == TSearchKind::Glossary && FGlossary && hit->A >= 0 && hit->A < FGlossary->Count()) {
        Preview->ClearPage();
        Preview->LoadFromString(head + FGlossary->TermPage(hit->A, FHighlightColour) + "</FONT>");
        Preview->HighlightMatch(hitText, 0);
        return;
    }
    // Stories and documents: the snippet; opening shows the page itself.
    const std::string where = hit->Group.empty() ? hit->Title : hit->Group + " - " + hit->Title;
    std::string html = head + heading(ToAnsi(Escape(where)));
    QString snippet = SnippetHtml(hit->Snippet);
    Preview->ClearPage();
    Preview->LoadFromString(html + ToAnsi(snippet) +
                            "<BR><BR><FONT COLOR=#606060 SIZE=2>Press Enter to open the page.</FONT></FONT>");
}

// A "more" row lists its hits instead of opening anything.
void TfrmSearch::OpenSelected() {
    QTreeWidgetItem* current = trvResults->currentItem();
    if (current && current->data(0, kMoreRole).isValid()) {
        LoadMore(static_cast<TSearchKind>(current->data(0, kMoreRole).toInt()));
        return;
    }
    const TSearchHit* shown = HitOf(current);
    if (!shown) return;
    // Every hit of the passage, to mark on its page.
    TSearchHit whole = *shown;
    whole.HitTexts = FIndex.HitTexts(FQuery, whole);
    const TSearchHit* hit = &whole;
    switch (hit->Kind) {
    case TSearchKind::Story:
    case TSearchKind::Document:
        if (OpenPage) OpenPage(*hit);
        break;
    case TSearchKind::Glossary:
        // A glossary entry opens through the callback when one is set and accepts it. Otherwise
        // the whole entry is shown in the preview.
        if (!OpenGlossaryEntry || !OpenGlossaryEntry(*hit)) ShowPreview(shown, true);
        break;
    case TSearchKind::Quran:
        // ShowPreview gets the listed hit, not the local copy, so IndexOf finds it in FResults and
        // the preview can later be rendered again.
        ShowPreview(shown, true);
        break;
    }
}
