// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keys every window of the program answers the same way: Shift+F10 opens the
// context menu of the control with the focus (as the Menu key does), F10
// enters the menu bar of a window that has one, and Escape closes a tool
// window.
class QObject;
class QWidget;

// Installs the Shift+F10 and F10 keys for the whole application (once).
void InstallKeyboardExtras(QObject* owner);
// Escape closes the window, whichever of its controls has the focus.
void CloseOnEscape(QWidget* window);
