// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/vrnurllabel.h"

#include "desktop/desktop_ui.h"
#include "desktop/qtstrings_ui.h"

#include <QMouseEvent>

TVrnURLLabel::TVrnURLLabel(QWidget* parent) : QLabel(parent) {
    setText(FromAnsi(FURL));
    setCursor(Qt::PointingHandCursor);
    FHighlightFont.Font = font();
    FHighlightFont.Font.setUnderline(true);
    // ColorFromRef reads the integer as blue-green-red with red in the low byte, so 0xFF0000 gives
    // pure blue; the highlight is the label's own font, underlined, in that colour.
    FHighlightFont.Color = ColorFromRef(0xFF0000);
}

void TVrnURLLabel::SetURL(const std::string& url) {
    FURL = url;
    update();
}

void TVrnURLLabel::SetNormalFont(const TVrnFont& f) {
    // While the mouse is over the label the highlight is showing, so the new font goes into FSaved
    // and leaveEvent applies it; applying it now would be overwritten on leave.
    if (FHighlighted)
        FSaved = f;
    else
        Apply(f);
}

std::string TVrnURLLabel::Prefix(TURLType type) {
    switch (type) {
    case utHTTP:
        return "http://";
    case utFTP:
        return "ftp://";
    case utFILE:
        return "file:///";
    case utUNC:
        return "\\\\";
    case utNONE:
        break;
    }
    return {};
}

bool TVrnURLLabel::OpenAddress(TURLType type, const std::string& address) {
    if (type == utNONE) return false;
    return ShellOpen(Prefix(type) + address);
}

void TVrnURLLabel::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    // Only a left-button release inside the label counts, so pressing and then dragging off the
    // label before releasing opens nothing.
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
    // Clicked is emitted whether or not a handler is set; a handler set with SetOnClick replaces
    // only the opening of the address.
    emit Clicked();
    if (FOnClick)
        FOnClick();
    else
        OpenAddress(FURLType, FURL);
}

TVrnFont TVrnURLLabel::Current() const {
    return {font(), palette().color(QPalette::WindowText)};
}

void TVrnURLLabel::Apply(const TVrnFont& f) {
    setFont(f.Font);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, f.Color);
    setPalette(pal);
}

void TVrnURLLabel::enterEvent(QEnterEvent* e) {
    QLabel::enterEvent(e);
    // Without this guard a second enter would save the highlight font as the normal one, and
    // leaving could never restore the original.
    if (FHighlighted) return;
    FSaved = Current();
    FHighlighted = true;
    Apply(FHighlightFont);
}

void TVrnURLLabel::leaveEvent(QEvent* e) {
    QLabel::leaveEvent(e);
    if (!FHighlighted) return;
    FHighlighted = false;
    Apply(FSaved);
}
