// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/vrnlistview.h"

#include "desktop/qtstrings_ui.h"
#include "util/strutils.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Each row keeps its caller's pointer as a quintptr under this role of column 0; AddDelimited,
// ItemDataAt and SetItemDataAt all use this same role.
constexpr int kDataRole = Qt::UserRole + 1;
// Blanks that trimming removes (a 0, which it removes too, goes to the full check).
constexpr std::string_view kBlanks =
    "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17"
    "\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x20";

// Grid lines: each cell outlined in the dark gray of the program's panels.
class TGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the bottom and right edges of each cell are drawn. The cell to the right and the row
    // below supply the other two edges, so the lines join into one grid. save and restore keep the
    // gray pen out of later painting.
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(p, opt, index);
        p->save();
        p->setPen(QColor(0x3E, 0x3E, 0x3E));
        p->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
        p->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
        p->restore();
    }
};

} // namespace

// Qt's own sorting stays off because ColumnClick does the sorting when a header is clicked. The
// timer calls FitLastColumn every 100 ms, so the last column also follows changes to the other
// columns' widths, which resizeEvent does not see.
TVrnListView::TVrnListView(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setItemDelegate(new TGridDelegate(this));
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, &TVrnListView::ColumnClick);
    FFitTimer.setInterval(100);
    connect(&FFitTimer, &QTimer::timeout, this, &TVrnListView::FitLastColumn);
    FFitTimer.start();
}

// Turning fitting off stops the timer. FitLastColumn also checks FFitColumns, so a resize does
// nothing either.
void TVrnListView::SetFitColumns(bool on) {
    FFitColumns = on;
    if (on)
        FFitTimer.start();
    else
        FFitTimer.stop();
}

// Widths beyond the number of captions are ignored, and columns given no width keep Qt's default.
// Every column's sort tag goes back to 0.
void TVrnListView::SetColumns(const std::vector<std::string>& captions, const std::vector<int>& widths) {
    QStringList labels;
    for (const auto& c : captions)
        labels << FromAnsi(c);
    setColumnCount(int(labels.size()));
    setHeaderLabels(labels);
    for (size_t i = 0; i < widths.size() && i < captions.size(); ++i)
        setColumnWidth(int(i), widths[i]);
    FColumnTags.assign(captions.size(), 0);
    FSortColumn = 0;
}

// A column outside the tags, negative included, reads as 0, unsorted.
int TVrnListView::ColumnTag(int column) const {
    return column >= 0 && size_t(column) < FColumnTags.size() ? FColumnTags[size_t(column)] : 0;
}

// Setting a tag past the end grows the tags with 0s; a negative column is ignored.
void TVrnListView::SetColumnTag(int column, int tag) {
    if (column < 0) return;
    if (size_t(column) >= FColumnTags.size()) FColumnTags.resize(size_t(column) + 1, 0);
    FColumnTags[size_t(column)] = tag;
}

// The row is added even for empty text, but it then gets no texts and no data, so ItemDataAt
// returns null for it.
QTreeWidgetItem* TVrnListView::AddDelimited(const std::string& text, void* itemData) {
    TStringList fields = SplitTrimmed(text, std::string(1, FDelimChar));
    auto* item = new QTreeWidgetItem(this);
    if (text.empty()) return item;
    for (size_t i = 0; i < fields.size(); ++i)
        item->setText(int(i), FromAnsi(fields[i]));
    if (!fields.empty())
        item->setData(0, kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(itemData)));
    return item;
}

// With single selection the first selected item is the only one; the result is -1 when nothing is
// selected.
int TVrnListView::SelectedItemIndex() const {
    const auto sel = selectedItems();
    return sel.isEmpty() ? -1 : indexOfTopLevelItem(sel.first());
}

// An index with no row gives null instead of failing.
void* TVrnListView::ItemDataAt(int index) const {
    const QTreeWidgetItem* it = topLevelItem(index);
    return it ? reinterpret_cast<void*>(it->data(0, kDataRole).value<quintptr>()) : nullptr;
}

void TVrnListView::SetItemDataAt(int index, void* itemData) {
    if (QTreeWidgetItem* it = topLevelItem(index))
        it->setData(0, kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(itemData)));
}

std::string TVrnListView::ItemText(int index, int column) const {
    const QTreeWidgetItem* it = topLevelItem(index);
    return it ? ToAnsi(it->text(column)) : std::string();
}

// Descending order swaps the two texts, so the ascending comparison reverses. Two integers compare
// as numbers, anything else byte by byte: "9" comes before "10", but "10" comes before "9x".
int TVrnListView::CompareItems(const QTreeWidgetItem* a, const QTreeWidgetItem* b) const {
    std::string ta = ToAnsi(a->text(FSortColumn));
    std::string tb = ToAnsi(b->text(FSortColumn));
    if (ColumnTag(FSortColumn) == 2) std::swap(ta, tb);
    if (IsInteger(ta) && IsInteger(tb)) return CompareInt(StrToInt(ta), StrToInt(tb));
    int c = ta.compare(tb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The current item is remembered before the rows are taken out and made current again once they
// are back. The direction comes from the tag before this click (descending only at 2). Afterwards
// the tag becomes 2 if it was 1, and 1 otherwise.
void TVrnListView::ColumnClick(int column) {
    if (column < 0 || column >= columnCount()) return;
    FSortColumn = column;
    // Each row's key is made once, and the rows leave and come back in one
    // go each: a list of 100,000 rows sorts in a moment.
    struct TKey {
        std::string Text;
        bool IsNumber;
        int32_t Number;
        QTreeWidgetItem* Item;
    };
    QTreeWidgetItem* current = currentItem();
    QList<QTreeWidgetItem*> items = invisibleRootItem()->takeChildren();
    std::vector<TKey> keys;
    keys.reserve(size_t(items.size()));
    for (QTreeWidgetItem* item : items) {
        TKey k{ToAnsi(item->text(column)), false, 0, item};
        // Only a text that starts like a number (after blanks) can be one.
        const size_t first = k.Text.find_first_not_of(kBlanks);
        // The cheap first-character test skips the full IsInteger check for most words. A 0 byte
        // as the first non-blank matches the literal's terminating NUL in strchr, so it still goes
        // to IsInteger.
        k.IsNumber =
            first != std::string::npos && std::strchr("0123456789+-$", k.Text[first]) && IsInteger(k.Text);
        if (k.IsNumber) k.Number = StrToInt(k.Text);
        keys.push_back(std::move(k));
    }
    const bool descending = ColumnTag(column) == 2;
    // stable_sort keeps rows with equal keys in their previous order. For descending, x and y
    // trade places. A number next to a non-number compares as text.
    std::stable_sort(keys.begin(), keys.end(), [descending](const TKey& x, const TKey& y) {
        const TKey& a = descending ? y : x;
        const TKey& b = descending ? x : y;
        if (a.IsNumber && b.IsNumber) return a.Number < b.Number;
        return a.Text < b.Text;
    });
    // The taken-out list is reused, filled in sorted order and added back in one call.
    for (size_t i = 0; i < keys.size(); ++i)
        items[qsizetype(i)] = keys[i].Item;
    addTopLevelItems(items);
    if (current) setCurrentItem(current);
    int tag = ColumnTag(column);
    SetColumnTag(column, tag == 1 ? 2 : 1);
    emit Sorted();
}

// Example: a width of 400 with other columns of 100 and 150 gives 400 - 250 - 20 = 130. If the
// others total 390, the result goes negative and is raised to 24. The width is set only when it
// changes, so the timer costs nothing while nothing moves.
void TVrnListView::FitLastColumn() {
    if (!FFitColumns || columnCount() == 0) return;
    const int last = columnCount() - 1;
    int others = 0;
    for (int i = 0; i < last; ++i)
        others += columnWidth(i);
    const int w = std::max(width() - others - 20, kMinLastColumnWidth);
    if (columnWidth(last) != w) setColumnWidth(last, w);
}

// Refits at once instead of waiting for the next timer tick.
void TVrnListView::resizeEvent(QResizeEvent* e) {
    QTreeWidget::resizeEvent(e);
    FitLastColumn();
}

// Any valid cell is sent to its column-0 sibling; an invalid index passes through unchanged.
bool TVrnListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    return QTreeWidget::edit(index.isValid() ? index.siblingAtColumn(0) : index, trigger, event);
}
