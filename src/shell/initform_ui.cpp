// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/initform_ui.h"

#include "controls/look.h"

#include "desktop/pictures_ui.h"
#include "desktop/qtstrings_ui.h"

#include <QGuiApplication>

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <algorithm>

TfrmInit::TfrmInit(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("frmInit");
    // A 505 by 280 client area plus 2 pixels on each side gives 509 by 284.
    setFixedSize(505 + 4, 280 + 4); // client area and its 2-pixel border
    FillBackground(this, Qt::black);

    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 507, 281);
    Image1->setPixmap(QPixmap::fromImage(Artwork("Splash.jpg")));

    Progress = new TInitGauge(this);
    // Children sit 2 pixels in, inside the border: the gauge's top left is 326, 226.
    Progress->setGeometry(324 + 2, 224 + 2, 165, 13);

    Label9 = new QLabel("Loading...", this);
    Label9->setFont(ProgramFont(10, true));
    Label9->setStyleSheet("color: #C0C0C0; background: transparent;");
    Label9->move(248 + 2, 222 + 2);
    Label9->adjustSize();

    lblVersion = new QLabel(this);
    lblVersion->setFont(ProgramFont(8, true));
    lblVersion->setStyleSheet("color: white; background: transparent;");
    lblVersion->move(44 + 2, 252 + 2);

    // Centred on the screen, and visible as soon as it exists.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TfrmInit::showEvent(QShowEvent* e) {
    setWindowTitle(QString("%1 %2").arg(kAppName, kAppVersion));
    // Set on each showing; adjustSize is needed because the label was only moved, never sized.
    lblVersion->setText(QString("Version %1").arg(kAppVersion));
    lblVersion->adjustSize();
    QWidget::showEvent(e);
}

void TInitGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    // With no maximum or no progress the gauge stays grey, which also keeps the division below
    // away from zero.
    if (FMaximum <= 0 || FPosition <= 0) return;
    // The 64-bit product keeps width times position from overflowing, and the position is capped
    // at the maximum: 3175 of 6350 on 165 pixels fills 82.
    const int filled = static_cast<int>(int64_t{width()} * std::min(FPosition, FMaximum) / FMaximum);
    painter.fillRect(0, 0, filled, height(), QColor(0xC0, 0xC0, 0xC0));
}

void TfrmInit::SetProgressMax(int32_t count) {
    Progress->SetMaximum(count);
    // -1 matches no percentage, so the next SetProgress always repaints.
    FLastPercent = -1;
}

void TfrmInit::SetProgress(int32_t position) {
    int32_t max = Progress->Maximum();
    // Kept within 0 to the maximum; a negative maximum clamps everything to 0.
    int32_t pos = std::clamp<int32_t>(position, 0, std::max<int32_t>(max, 0));
    Progress->SetPosition(pos);
    // Whole percent, e.g. 3175 of 6350 gives 50; no maximum counts as 100.
    int percent = max > 0 ? static_cast<int>(int64_t(pos) * 100 / max) : 100;
    if (percent != FLastPercent) {
        FLastPercent = percent;
        ++FRepaints;
        // Counted even while hidden; repaint draws at once instead of queueing, and only on a new
        // percentage, so at most 101 times per maximum.
        if (isVisible()) Progress->repaint();
    }
}

int32_t TfrmInit::ProgressMax() const {
    return Progress->Maximum();
}
int32_t TfrmInit::ProgressPosition() const {
    return Progress->Position();
}
