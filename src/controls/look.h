// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The look every window shares: its named colours, the white heading label,
// black panels and strips, and connections whose handlers report their own
// failures.
#include "pages/composer.h"
#include "platform/errorreport.h"

#include <QAction>
#include <QColor>
#include <QMenu>
#include <QObject>
#include <QRect>
#include <QString>

#include <cstdint>
#include <utility>

class QFrame;
class QLabel;
class QWidget;

// Colours as the model stores them: red in the low byte.
inline constexpr uint32_t kColourLightGrey = 15066597;    // #E5E5E5: trees, lists, hints
inline constexpr uint32_t kColourPaper = kPageBackground; // #EBEBE0: the page behind the text
inline constexpr uint32_t kColourCharcoal = 4079166;      // #3E3E3E: button strips

QColor LookColour(uint32_t colour);
inline const QColor kSilver{0xC0, 0xC0, 0xC0};
inline const QColor kGrey{0x80, 0x80, 0x80};

// A black window or panel with white text.
void PaintBlack(QWidget* w);
// The colour of a widget's own text (labels, check boxes).
void SetTextColour(QWidget* w, const QColor& colour);
// A list or tree: black text on light grey.
void PaintList(QWidget* w);
// Paints the widget's background in one colour.
void FillBackground(QWidget* w, const QColor& colour);
// A black panel; a height fixes it (a strip).
QWidget* BlackPanel(QWidget* parent, int height = -1);
// A framed panel in one colour.
QFrame* ColourPanel(QWidget* parent, const QColor& colour);

// Places a widget of a window laid out by coordinates.
template <class W> W* Placed(W* w, const QRect& geometry) {
    w->setGeometry(geometry);
    return w;
}

struct THeadingLook {
    int Size = 8;
    bool Bold = true;
    QColor Colour = Qt::white;
    // Grey while disabled; otherwise the colour stays.
    bool DimWhenDisabled = false;
    bool WordWrap = false;
};
// A label in the program's face over whatever is behind it.
QLabel* HeadingLabel(QWidget* parent, const QString& text, const THeadingLook& look = {});

// Connects a signal to a handler that reports its own failure.
template <class Sender, class Signal, class F>
QMetaObject::Connection ConnectReported(const Sender* sender, Signal signal, const QObject* context, F f) {
    return QObject::connect(sender, signal, context, Reported(std::move(f)));
}

// A menu item (or a window's key) whose handler reports its own failure.
template <class F>
QAction* AddReportedAction(QWidget* owner, const QString& text, const QObject* context, F f) {
    QAction* a = owner->addAction(text);
    ConnectReported(a, &QAction::triggered, context, std::move(f));
    return a;
}
