// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/vrntreeview.h"

#include "desktop/pictures_ui.h"
#include "desktop/qtstrings_ui.h"
#include "util/fileutils.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Draws the hot item underlined in the tree's colour; every other item, and every item when
// CustomDraw is false, gets the default painting.
class THotItemDelegate : public QStyledItemDelegate {
public:
    explicit THotItemDelegate(TVrnTreeView* tree) : QStyledItemDelegate(tree), FTree(tree) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QTreeWidgetItem* hot = FTree->HotItem();
        if (!FTree->CustomDraw() || !hot || FTree->indexFromItem(hot) != index) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // The item as usual without its text (a selected one keeps its bar and
        // its selected image), then the text underlined: on the bar in the
        // selected text colour, elsewhere on the plain background.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const bool selected = opt.state & QStyle::State_Selected;
        QStyleOptionViewItem noText = opt;
        noText.text.clear();
        // Hover is cleared so the style draws no hover look of its own under the underlined text.
        noText.state &= ~QStyle::State_MouseOver;
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        // Through the style, not the base delegate: that would fill the text
        // in again from the item and draw it twice.
        style->drawControl(QStyle::CE_ItemViewItem, &noText, p, w);
        QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
        p->save();
        // An unselected item's text area is filled with the view's Base colour, so the text sits
        // on the plain background whatever the style drew there.
        if (!selected) p->fillRect(textRect, FTree->palette().color(QPalette::Base));
        QFont f = opt.font;
        f.setUnderline(true);
        f.setBold(false);
        f.setItalic(false);
        p->setFont(f);
        p->setPen(selected ? opt.palette.color(QPalette::HighlightedText) : FTree->HotTrackColor());
        p->drawText(textRect.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    opt.text);
        p->restore();
    }

private:
    // The delegate is created with the tree as its Qt parent, so it never outlives the tree it
    // points to.
    TVrnTreeView* FTree;
};

} // namespace

// Mouse tracking delivers moves with no button held, which keeps the hot item current.
TVrnTreeView::TVrnTreeView(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setMouseTracking(true);
    setItemDelegate(new THotItemDelegate(this));
}

bool TVrnTreeView::CustomDraw() const {
    const int kind = WindowsKind();
    return kind != 1 && kind != 4;
}

// The repaint happens in either case, so the new colour shows at once.
void TVrnTreeView::SetHotTrackColor(const QColor& color) {
    FHotTrackColor = color;
    if (!CustomDraw()) {
        QPalette pal = palette();
        pal.setColor(QPalette::Base, Qt::white);
        setPalette(pal);
        setIconSize(QSize(0, 0));
    }
    viewport()->update();
}

// FHot is a persistent index, so it follows rows as they move and becomes invalid when its item is
// removed; HotItem is then null.
QTreeWidgetItem* TVrnTreeView::HotItem() const {
    return FHot.isValid() ? itemFromIndex(FHot) : nullptr;
}

// A null item clears the hot item. The view is repainted only when the hot item actually changes.
void TVrnTreeView::SetHotItem(QTreeWidgetItem* item) {
    QModelIndex idx = item ? indexFromItem(item) : QModelIndex();
    if (idx == FHot) return;
    FHot = idx;
    viewport()->update();
}

// The base handling runs first; itemAt gives null over empty space, which clears the hot item.
void TVrnTreeView::mouseMoveEvent(QMouseEvent* e) {
    QTreeWidget::mouseMoveEvent(e);
    SetHotItem(itemAt(e->position().toPoint()));
}

void TVrnTreeView::leaveEvent(QEvent* e) {
    QTreeWidget::leaveEvent(e);
    SetHotItem(nullptr);
}

bool TVrnTreeView::event(QEvent* e) {
    // A modal window or another program taking over: the mouse is no longer here.
    if (e->type() == QEvent::WindowDeactivate || e->type() == QEvent::Hide) SetHotItem(nullptr);
    return QTreeWidget::event(e);
}

namespace {
// Kinds 1 and 4 get no icon, as in CustomDraw. Otherwise the normal and Selected pixmaps come from
// artwork named after the indexes, for example 3 gives "Tree3.png".
QIcon TreeIcon(int index, int selectedIndex) {
    if (WindowsKind() == 1 || WindowsKind() == 4) return {};
    QIcon icon(QPixmap::fromImage(Artwork(QString("Tree%1.png").arg(index))));
    icon.addPixmap(QPixmap::fromImage(Artwork(QString("Tree%1.png").arg(selectedIndex))), QIcon::Selected);
    return icon;
}
} // namespace

// Signals are blocked so that clearing and refilling reach no listener. Each node's Parent must be
// the index of an earlier node, since only earlier items are in the list; a negative Parent makes
// a top-level item.
void TVrnTreeView::FillNodes(const std::vector<TTreeNodeSpec>& nodes) {
    QSignalBlocker block(this);
    clear();
    std::vector<QTreeWidgetItem*> items;
    for (const TTreeNodeSpec& n : nodes) {
        QTreeWidgetItem* item = n.Parent < 0 ? new QTreeWidgetItem(this)
                                             : new QTreeWidgetItem(items[static_cast<size_t>(n.Parent)]);
        item->setText(0, FromAnsi(n.Text));
        item->setData(0, kTreeDataRole, n.Data);
        item->setIcon(0, TreeIcon(n.ImageIndex, n.SelectedIndex));
        items.push_back(item);
    }
    expandAll();
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

// A null item gives 0, as does an item with no data under the role, because toInt of an empty
// QVariant is 0.
int32_t TVrnTreeView::NodeData(const QTreeWidgetItem* item) {
    return item ? item->data(0, kTreeDataRole).toInt() : 0;
}
