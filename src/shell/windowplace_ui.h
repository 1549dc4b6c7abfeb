// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the main window goes on the screens there are now: a kept place
// clamped to them, and a minimum size that never exceeds the screen.
#include <QList>
#include <QRect>
#include <QString>

// The kept place (normal geometry) fitted to the screens' available areas
// (the first is the primary screen): on the screen it overlaps most, no
// larger than that screen and wholly on it; centred on the primary screen
// when it overlaps none. A null rectangle stays null.
QRect PlaceOnScreens(const QRect& kept, const QList<QRect>& screens);
// The window's wanted minimum, shrunk to the screen's available area.
QSize MinimumOnScreen(const QSize& wanted, const QRect& available);

// "x,y,width,height"; a null rectangle for text that is not four numbers
// with a positive size.
QString FormatRect(const QRect& r);
QRect ParseRect(const QString& text);
// Splitter sizes as "a,b;c,d"; an empty list for text that is not that.
QString FormatSizes(const QList<QList<int>>& sizes);
QList<QList<int>> ParseSizes(const QString& text);
