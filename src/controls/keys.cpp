// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/keys.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>

namespace {

class TKeyboardExtras : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            // Where the Menu key would put it: the middle of the control.
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, widget->rect().center(),
                                   widget->mapToGlobal(widget->rect().center()));
            QApplication::sendEvent(widget, &menu);
            return true;
        }
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
            auto* window = qobject_cast<QMainWindow*>(widget->window());
            QMenuBar* bar = window ? window->menuBar() : nullptr;
            if (!bar || bar->actions().isEmpty()) return false;
            bar->setFocus(Qt::MenuBarFocusReason);
            bar->setActiveAction(bar->actions().front());
            return true;
        }
        return false;
    }
};

} // namespace

void InstallKeyboardExtras(QObject* owner) {
    static QPointer<QObject> installed;
    if (installed) return;
    installed = new TKeyboardExtras(owner);
    qApp->installEventFilter(installed);
}

void CloseOnEscape(QWidget* window) {
    // The key as it comes up from the control with the focus, which has no
    // use for it: a tool window need not be the desktop's active window.
    struct TEscapeCloses : QObject {
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() != QEvent::KeyPress) return false;
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
            static_cast<QWidget*>(watched)->close();
            return true;
        }
    };
    window->installEventFilter(new TEscapeCloses(window));
}
