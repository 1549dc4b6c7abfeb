// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up window: the splash picture with the gauge that the Qur'an
// module's load drives, shown while the main window loads.
#include "app/appbase.h"

#include <QWidget>

class QLabel;

// The start-up gauge: grey, filled with silver from the left. It paints only
// when asked; a QProgressBar repaints on its own for every pixel the bar grows,
// which for 6350 steps cost more than the steps themselves.
class TInitGauge : public QWidget {
public:
    // It fills its whole rectangle: nothing beneath it is painted again.
    explicit TInitGauge(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    void SetMaximum(int32_t maximum) { FMaximum = maximum; }
    void SetPosition(int32_t position) { FPosition = position; }
    int32_t Maximum() const { return FMaximum; }
    int32_t Position() const { return FPosition; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int32_t FMaximum = 113;
    int32_t FPosition = 0;
};

class TfrmInit : public QWidget, public TfrmInitBase {
    Q_OBJECT
public:
    explicit TfrmInit(QWidget* parent = nullptr);

    void SetProgressMax(int32_t count) override;
    void SetProgress(int32_t position) override;

    QLabel* Image1;
    TInitGauge* Progress;
    QLabel* Label9;
    QLabel* lblVersion;

    int32_t ProgressMax() const;
    int32_t ProgressPosition() const;
    // How often the gauge repainted (once per change of the percentage it shows).
    int Repaints() const { return FRepaints; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    int FLastPercent = -1;
    int FRepaints = 0;
};
