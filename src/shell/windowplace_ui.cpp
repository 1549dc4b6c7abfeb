// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/windowplace_ui.h"

#include <QStringList>

#include <algorithm>

// Fits saved window geometry to the current screens and converts rectangles and splitter sizes to
// and from comma-separated text. PlaceOnScreens picks the available area the kept rectangle
// overlaps most, shrinks the rectangle to that area and clamps it inside, or centres it on the
// first screen when nothing overlaps. The parsers return an empty result for any malformed text.
QRect PlaceOnScreens(const QRect& kept, const QList<QRect>& screens) {
    if (kept.isNull() || kept.isEmpty() || screens.isEmpty()) return {};
    QRect best = screens.front();
    // Starting at -1 lets the first screen win even with zero overlap, so best is always set.
    long long bestArea = -1;
    for (const QRect& s : screens) {
        const QRect overlap = s.intersected(kept);
        const long long area = overlap.isEmpty() ? 0 : 1LL * overlap.width() * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = s;
        }
    }
    QRect r = kept;
    r.setSize(r.size().boundedTo(best.size()));
    if (bestArea <= 0) {
        // Its screen is gone: the middle of the primary screen.
        best = screens.front();
        r.setSize(kept.size().boundedTo(best.size()));
        r.moveCenter(best.center());
        return r;
    }
    // On a screen spanning x 0 to 1919, an 800-wide window at left 1500 is clamped to 1919 - 800 +
    // 1 = 1120.
    r.moveLeft(std::clamp(r.left(), best.left(), best.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), best.top(), best.bottom() - r.height() + 1));
    return r;
}

QSize MinimumOnScreen(const QSize& wanted, const QRect& available) {
    if (available.isEmpty()) return wanted;
    return wanted.boundedTo(available.size());
}

QString FormatRect(const QRect& r) {
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect ParseRect(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4) return {};
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return {};
    }
    if (v[2] <= 0 || v[3] <= 0) return {};
    return QRect(v[0], v[1], v[2], v[3]);
}

QString FormatSizes(const QList<QList<int>>& sizes) {
    QStringList groups;
    for (const QList<int>& g : sizes) {
        QStringList numbers;
        for (int n : g)
            numbers << QString::number(n);
        groups << numbers.join(QLatin1Char(','));
    }
    return groups.join(QLatin1Char(';'));
}

QList<QList<int>> ParseSizes(const QString& text) {
    QList<QList<int>> sizes;
    // Each group must hold only non-negative integers, so "1,2;" fails: its last group is the
    // empty string, which toInt rejects.
    if (text.isEmpty()) return sizes;
    for (const QString& group : text.split(QLatin1Char(';'))) {
        QList<int> g;
        for (const QString& n : group.split(QLatin1Char(','))) {
            bool ok = false;
            const int v = n.trimmed().toInt(&ok);
            if (!ok || v < 0) return {};
            g << v;
        }
        sizes << g;
    }
    return sizes;
}
