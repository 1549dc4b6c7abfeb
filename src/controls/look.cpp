// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/look.h"

#include "desktop/qtstrings_ui.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QWidget>

// Converts the model's stored colour value through ColorFromRef.
QColor LookColour(uint32_t colour) {
    return ColorFromRef(colour);
}

void PaintBlack(QWidget* w) {
    FillBackground(w, Qt::black);
    SetTextColour(w, Qt::white);
}

void SetTextColour(QWidget* w, const QColor& colour) {
    // The widget's palette is copied, changed and set back, so only the role named here changes
    // and the other roles keep their current values.
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}

void PaintList(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, LookColour(kColourLightGrey));
    pal.setColor(QPalette::Text, Qt::black);
    w->setPalette(pal);
}

void FillBackground(QWidget* w, const QColor& colour) {
    // Without automatic fill the Window role is not painted, and the colour set below would not
    // show.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
}

QWidget* BlackPanel(QWidget* parent, int height) {
    auto* w = new QWidget(parent);
    FillBackground(w, Qt::black);
    // A negative height, the default, leaves the panel free to size in its layout.
    if (height >= 0) w->setFixedHeight(height);
    return w;
}

QFrame* ColourPanel(QWidget* parent, const QColor& colour) {
    auto* p = new QFrame(parent);
    FillBackground(p, colour);
    return p;
}

QLabel* HeadingLabel(QWidget* parent, const QString& text, const THeadingLook& look) {
    auto* l = new QLabel(text, parent);
    l->setFont(ProgramFont(look.Size, look.Bold));
    QPalette pal = l->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::WindowText, look.Colour);
    if (look.DimWhenDisabled) pal.setColor(QPalette::Disabled, QPalette::WindowText, kGrey);
    l->setPalette(pal);
    l->setWordWrap(look.WordWrap);
    return l;
}
