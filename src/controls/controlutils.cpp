// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/controlutils.h"

#include "desktop/qtstrings_ui.h"
#include "platform/errorreport.h"
#include "util/strutils.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>

// Upper-casing both sides makes the match ignore case, and the first row in list order wins:
// typing "ba" over "Apple", "Banana", "Bay" selects row 1. An empty edit leaves the selection as
// it was.
void SelectByPrefix(QLineEdit* edit, QListWidget* list) {
    if (!edit || !list) return;
    std::string prefix = UpperCase(ToAnsi(edit->text()));
    if (prefix.empty()) return;
    for (int i = 0; i < list->count(); ++i) {
        std::string item = UpperCase(ToAnsi(list->item(i)->text()));
        if (item.compare(0, prefix.size(), prefix) == 0) {
            // Blocking the list's signals while the row changes keeps handlers of the list's
            // selection signals from running, so only the highlight and scroll position move.
            QSignalBlocker block(list);
            list->setCurrentRow(i);
            list->scrollToItem(list->item(i));
            return;
        }
    }
}

void FocusIfVisible(QWidget* control) {
    if (control && control->isVisible() && control->window()->isVisible()) control->setFocus();
}

void ScrollToTop(QAbstractScrollArea* control) {
    // The minimum, not 0, is the top, because a scroll bar's range need not start at zero.
    if (control && control->verticalScrollBar())
        control->verticalScrollBar()->setValue(control->verticalScrollBar()->minimum());
}

// Each action belongs to the window, so the window deletes it. The array holds them in the order
// larger, smaller, normal.
std::array<QAction*, 3> AddTextSizeKeys(QWidget* window, const std::function<void(int step)>& change) {
    auto* larger = new QAction(QStringLiteral("Larger Text"), window);
    larger->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    auto* smaller = new QAction(QStringLiteral("Smaller Text"), window);
    smaller->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    auto* normal = new QAction(QStringLiteral("Normal Text Size"), window);
    normal->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    const std::pair<QAction*, int> keys[] = {{larger, 1}, {smaller, -1}, {normal, 0}};
    for (auto [action, step] : keys) {
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
        // Each handler keeps its own copy of change and of its fixed step (+1, -1 or 0), so the
        // caller's function object need not outlive the call. Reported makes a failure in change
        // get reported rather than escape the slot.
        QObject::connect(action, &QAction::triggered, window,
                         Reported([change, step = step] { change(step); }));
    }
    return {larger, smaller, normal};
}
