// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small utilities for edits, lists and scrollable controls.
#include <array>
#include <functional>

class QAction;
class QAbstractScrollArea;
class QLineEdit;
class QListWidget;
class QWidget;

// Selects the first entry that begins with the edit's text (ASCII letters
// compared in capitals) without firing the list's click; otherwise nothing.
void SelectByPrefix(QLineEdit* edit, QListWidget* list);
// Gives the control the focus when it and its window are showing.
void FocusIfVisible(QWidget* control);
// Scrolls the control to its top.
void ScrollToTop(QAbstractScrollArea* control);
// "Larger Text" (Ctrl+plus or Ctrl+=), "Smaller Text" (Ctrl+minus) and
// "Normal Text Size" (Ctrl+0), added to the window whichever of its controls
// has the focus: a step of +1, -1 or 0 (normal) for its text size.
std::array<QAction*, 3> AddTextSizeKeys(QWidget* window, const std::function<void(int step)>& change);
