// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/banner_ui.h"

#include "desktop/qtstrings_ui.h"

#include <QFontMetrics>
#include <QPainter>

void DrawBannerTitle(QImage& bitmap, const QString& title) {
    // A null image or an empty title leaves the bitmap untouched.
    if (bitmap.isNull() || title.isEmpty()) return;
    QPainter p(&bitmap);
    QFont font = ProgramFont(8, true);
    p.setFont(font);
    p.setPen(Qt::white);
    QFontMetrics fm(font);
    // Centres by text width: on a 200-pixel bitmap a 60-pixel title starts at x = 100 - 30 = 70.
    int x = bitmap.width() / 2 - fm.horizontalAdvance(title) / 2;
    // drawText takes the baseline, so adding the ascent puts the top of the text 12 pixels down.
    p.drawText(x, 12 + fm.ascent(), title);
}
