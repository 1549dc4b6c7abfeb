// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/vrnhtml.h"

#include "desktop/qtstrings_ui.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QWheelEvent>

#include <algorithm>

namespace {
void InstallPageAccessibility();
}

TVrnHTML::TVrnHTML(QWidget* parent) : QTextBrowser(parent) {
    InstallPageAccessibility();
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // A page to read: the mouse selects and the keyboard scrolls and follows
    // links, but no caret blinks in it.
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(this, &QTextBrowser::anchorClicked, this, &TVrnHTML::OnAnchorClicked);
}

void TVrnHTML::LoadFromString(const std::string& html) {
    ClearMarks();
    // The page is finished before the view lays it out: an edit to a page the
    // view has begun to lay out leaves blocks its layout never comes back to,
    // in the document but not drawn.
    QTextDocument* doc = NewDocument();
    doc->setHtml(FromAnsi(html));
    CloseBreakOnlyBlocks(*doc);
    SetRulesApart(*doc);
    ApplyLineLimit(*doc);
    ShowDocument(doc);
    ScrollToTop();
    emit PageChanged();
}

void TVrnHTML::CloseBreakOnlyBlocks(QTextDocument& doc) {
    // A line break standing alone between blocks (after a rule, a paragraph
    // or a table) is one empty line in a web browser, but Qt lays its block
    // out as two. Such a block keeps one line and loses the break.
    doc.setUndoRedoEnabled(false);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.length() != 2 || b.text().at(0) != QChar::LineSeparator) continue;
        // Before a table an empty block takes no height at all: the break stays.
        if (b.next().isValid() && QTextCursor(b.next()).currentTable()) continue;
        QTextCursor c(b);
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        if (!c.charFormat().anchorNames().isEmpty()) continue;
        c.removeSelectedText();
    }
}

void TVrnHTML::SetRulesApart(QTextDocument& doc) {
    // Qt draws a rule below the block that carries it. A rule whose tag is not
    // closed takes the text that follows into its block, and would be drawn
    // below all of it: the rule gets an empty block of its own, where it stood.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat text = b.blockFormat();
        if (!text.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth) || b.length() <= 1) continue;
        text.clearProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
        QTextCursor c(b);
        c.insertBlock(text, c.charFormat());
        b = c.block();
    }
}

QTextDocument* TVrnHTML::NewDocument() const {
    // Parented to the view, so that its pictures come through loadResource.
    QTextDocument* old = document();
    auto* doc = new QTextDocument(const_cast<TVrnHTML*>(this));
    doc->setDefaultFont(old->defaultFont());
    doc->setDefaultStyleSheet(old->defaultStyleSheet());
    doc->setUndoRedoEnabled(false);
    return doc;
}

void TVrnHTML::ShowDocument(QTextDocument* doc) {
    // The old document takes its cached pictures with it. The view frees a
    // document it made itself; one of ours is freed here.
    QPointer<QTextDocument> old(document());
    setDocument(doc);
    if (old && old->parent() == this) old->deleteLater();
}

void TVrnHTML::SetLineLimit(int characters) {
    FLineLimit = std::max(0, characters);
    ApplyLineLimit(*document());
}

void TVrnHTML::ApplyLineLimit(QTextDocument& doc) const {
    QTextFrame* root = doc.rootFrame();
    QTextFrameFormat f = root->frameFormat();
    qreal side = 0;
    if (FLineLimit > 0) {
        const qreal line = QFontMetricsF(doc.defaultFont()).averageCharWidth() * FLineLimit;
        side = std::max<qreal>(0, (viewport()->width() - 2 * doc.documentMargin() - line) / 2);
    }
    if (qFuzzyCompare(f.leftMargin() + 1, side + 1) && qFuzzyCompare(f.rightMargin() + 1, side + 1)) return;
    f.setLeftMargin(side);
    f.setRightMargin(side);
    root->setFrameFormat(f);
}

void TVrnHTML::resizeEvent(QResizeEvent* e) {
    QTextBrowser::resizeEvent(e);
    if (FLineLimit > 0) ApplyLineLimit(*document());
}

void TVrnHTML::ClearPage() {
    ClearMarks();
    ShowDocument(NewDocument());
    emit PageChanged();
}

void TVrnHTML::ScrollToTop() {
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
}

bool TVrnHTML::PositionTo(const std::string& anchor) {
    const QString name = FromAnsi(anchor);
    // Qt files an empty anchor in front of a centred picture under the next
    // block, which scrolls the picture away; the top anchor means the top.
    if (name.compare(QLatin1String("TOP"), Qt::CaseInsensitive) == 0) {
        ScrollToTop();
        return true;
    }
    const bool found = AnchorPosition(anchor) >= 0;
    if (found) scrollToAnchor(name);
    return found;
}

int TVrnHTML::AnchorPosition(const std::string& anchor) const {
    const QString name = FromAnsi(anchor);
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        // An empty anchor is kept on the block that follows it.
        if (b.charFormat().anchorNames().contains(name)) return b.position();
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(name)) return it.fragment().position();
    }
    return -1;
}

QString TVrnHTML::PlainText(int start, int end) const {
    QTextCursor c(document());
    c.setPosition(std::clamp(start, 0, c.document()->characterCount() - 1));
    c.setPosition(std::clamp(end, 0, c.document()->characterCount() - 1), QTextCursor::KeepAnchor);
    // The selection holds the document's own marks: block and line
    // separators, table frame markers and a place holder per picture.
    QString raw = c.selectedText(), text;
    text.reserve(raw.size());
    for (QChar ch : raw) {
        switch (ch.unicode()) {
        case 0x2029: // QChar::ParagraphSeparator
        case 0x2028: // QChar::LineSeparator
            text += QLatin1Char('\n');
            break;
        case 0xFDD0:                       // start of a table or cell frame
        case 0xFDD1:                       // end of a frame
            text += QLatin1String("\n\n"); // a table stands apart from the text around it
            break;
        case 0xFFFC: // a picture
            break;
        case 0x00A0:
            text += QLatin1Char(' ');
            break;
        default:
            text += ch;
        }
    }
    QStringList out;
    for (QString line : text.split(QLatin1Char('\n'))) {
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (line.isEmpty() && (out.isEmpty() || out.back().isEmpty())) continue;
        out.push_back(line);
    }
    while (!out.isEmpty() && out.back().isEmpty())
        out.pop_back();
    return out.join(QLatin1Char('\n'));
}

bool TVrnHTML::FindFromStart(const std::string& text, bool matchCase) {
    QTextCursor c = textCursor();
    c.movePosition(QTextCursor::Start);
    setTextCursor(c);
    QTextDocument::FindFlags flags;
    if (matchCase) flags |= QTextDocument::FindCaseSensitively;
    const bool found = find(FromAnsi(text), flags);
    if (found) {
        ensureCursorVisible();
        QTextCursor after = textCursor();
        after.clearSelection();
        setTextCursor(after);
    }
    return found;
}

bool TVrnHTML::HighlightMatch(const QString& text, int occurrence, const std::string& anchor,
                              const QStringList& others) {
    if (text.isEmpty()) return false;
    int from = anchor.empty() ? 0 : std::max(0, AnchorPosition(anchor));
    QTextCursor c(document());
    c.setPosition(from);
    for (int k = 0; k <= occurrence; ++k) {
        c = document()->find(text, c);
        if (c.isNull()) return false;
    }
    QStringList texts = others;
    if (!texts.contains(text, Qt::CaseInsensitive)) texts.prepend(text);
    MarkAll(texts, true);
    // The match itself is a mark even where it is part of a longer word.
    auto at = std::find_if(FMarks.begin(), FMarks.end(), [&](const QTextCursor& m) {
        return m.selectionStart() == c.selectionStart() && m.selectionEnd() == c.selectionEnd();
    });
    if (at == FMarks.end()) {
        at =
            std::lower_bound(FMarks.begin(), FMarks.end(), c, [](const QTextCursor& a, const QTextCursor& b) {
                return a.selectionStart() < b.selectionStart();
            });
        at = FMarks.insert(at, c);
    }
    setTextCursor(c);
    SetCurrentMark(static_cast<int>(at - FMarks.begin()));
    return true;
}

int TVrnHTML::MarkAll(const QStringList& texts, bool wholeWords) {
    FMarks.clear();
    FCurrentMark = -1;
    QTextDocument::FindFlags flags;
    if (wholeWords) flags |= QTextDocument::FindWholeWords;
    for (const QString& t : texts) {
        if (t.isEmpty()) continue;
        for (QTextCursor c = document()->find(t, 0, flags); !c.isNull(); c = document()->find(t, c, flags))
            FMarks.push_back(c);
    }
    std::sort(FMarks.begin(), FMarks.end(), [](const QTextCursor& a, const QTextCursor& b) {
        return a.selectionStart() < b.selectionStart();
    });
    // A text inside another marked one ("Isma" in "Isma'il") is marked once.
    std::vector<QTextCursor> kept;
    for (const QTextCursor& m : FMarks)
        if (kept.empty() || m.selectionStart() >= kept.back().selectionEnd()) kept.push_back(m);
    FMarks = std::move(kept);
    DrawMarks();
    return MarkCount();
}

void TVrnHTML::ClearMarks() {
    FMarks.clear();
    FCurrentMark = -1;
    setExtraSelections({});
}

void TVrnHTML::SetCurrentMark(int index) {
    FCurrentMark = index >= 0 && index < MarkCount() ? index : -1;
    DrawMarks();
    if (FCurrentMark < 0) return;
    const QTextCursor& c = FMarks[static_cast<size_t>(FCurrentMark)];
    // Bring the mark to the upper part of the view, not its bottom edge.
    QRect r = cursorRect(c);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + r.top() - viewport()->height() / 4);
}

int TVrnHTML::FirstMarkInView() const {
    const int top = TopPosition();
    for (int i = 0; i < MarkCount(); ++i)
        if (FMarks[static_cast<size_t>(i)].selectionStart() >= top) return i;
    return 0;
}

QRect TVrnHTML::MarkRect(int index) const {
    if (index < 0 || index >= MarkCount()) return {};
    const QTextCursor& m = FMarks[static_cast<size_t>(index)];
    QTextCursor start(document()), end(document());
    start.setPosition(m.selectionStart());
    end.setPosition(m.selectionEnd());
    QRect a = cursorRect(start), b = cursorRect(end);
    return QRect(a.topLeft(), QPoint(std::max(b.left(), a.left() + 1), a.bottom()));
}

void TVrnHTML::SetMarkColour(const QColor& colour) {
    FMarkColour = colour;
    DrawMarks();
}

void TVrnHTML::DrawMarks() {
    // A light tint for every mark keeps the text readable in any highlight
    // colour; the current one has the colour itself, with text that shows on it.
    const QColor c = FMarkColour;
    const QColor tint((c.red() + 2 * 255) / 3, (c.green() + 2 * 255) / 3, (c.blue() + 2 * 255) / 3);
    const bool dark = c.lightness() < 140;
    QList<QTextEdit::ExtraSelection> marks;
    for (int i = 0; i < MarkCount(); ++i) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = FMarks[static_cast<size_t>(i)];
        const bool current = i == FCurrentMark;
        mark.format.setBackground(current ? c : tint);
        mark.format.setForeground(current && dark ? Qt::white : Qt::black);
        marks.push_back(mark);
    }
    setExtraSelections(marks);
}

void TVrnHTML::SetZoom(int steps) {
    QFont f = document()->defaultFont();
    if (FNormalPointSize <= 0) FNormalPointSize = f.pointSizeF() > 0 ? f.pointSizeF() : 10;
    FZoom = steps;
    f.setPointSizeF(std::max<qreal>(4, FNormalPointSize + steps));
    int top = TopPosition();
    document()->setDefaultFont(f);
    ApplyLineLimit(*document());
    ScrollToPosition(top);
}

int TVrnHTML::TopPosition() const {
    // The first paragraph that starts in the view: a place that stays the
    // same whatever the window's width or the text's size.
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    layout->documentSize(); // lays out the whole page
    const int top = verticalScrollBar()->value();
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        if (layout->blockBoundingRect(b).top() >= top - 1) return b.position();
    return 0;
}

void TVrnHTML::ScrollToPosition(int position) {
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    layout->documentSize();
    QTextBlock b = document()->findBlock(std::max(0, position));
    if (!b.isValid()) return;
    verticalScrollBar()->setValue(static_cast<int>(layout->blockBoundingRect(b).top()));
}

void TVrnHTML::wheelEvent(QWheelEvent* e) {
    if (e->modifiers() & Qt::ControlModifier) {
        FWheelDelta += e->angleDelta().y();
        while (FWheelDelta >= 120) {
            FWheelDelta -= 120;
            emit ZoomRequested(1);
        }
        while (FWheelDelta <= -120) {
            FWheelDelta += 120;
            emit ZoomRequested(-1);
        }
        e->accept();
        return;
    }
    QTextBrowser::wheelEvent(e);
}

std::string TVrnHTML::SelectedText() const {
    return ToAnsi(textCursor().selectedText());
}

std::string TVrnHTML::DocumentText() const {
    return ToAnsi(toPlainText());
}

void TVrnHTML::SetLinkColors(const QColor& link, const QColor& visited) {
    QPalette pal = palette();
    pal.setColor(QPalette::Link, link);
    pal.setColor(QPalette::LinkVisited, visited);
    setPalette(pal);
    // Pages read from now on take the colour from the style sheet.
    document()->setDefaultStyleSheet(QStringLiteral("a { color: %1; }").arg(link.name()));
    // Links took their colour when the page was read: recolour the shown ones.
    QTextCursor c(document());
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.charFormat().isAnchor() || frag.charFormat().anchorHref().isEmpty()) continue;
            c.setPosition(frag.position());
            c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            QTextCharFormat f;
            f.setForeground(link);
            c.mergeCharFormat(f);
        }
    }
}

QVariant TVrnHTML::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::ImageResource) return QTextBrowser::loadResource(type, name);
    ++FImageRequests;
    if (!FImageRequest) return {};
    QImage img = FImageRequest(ToAnsi(name.toString()));
    if (img.isNull()) return {};
    return img;
}

void TVrnHTML::mousePressEvent(QMouseEvent* e) {
    FPressedAnchor = anchorAt(e->position().toPoint());
    QTextBrowser::mousePressEvent(e);
}

void TVrnHTML::keyPressEvent(QKeyEvent* e) {
    // The page has no caret: Ctrl+Home and Ctrl+End move the view itself.
    if (e->modifiers() == Qt::ControlModifier && (e->key() == Qt::Key_Home || e->key() == Qt::Key_End)) {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(e->key() == Qt::Key_Home ? bar->minimum() : bar->maximum());
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        FPressedAnchor = textCursor().charFormat().anchorHref();
    QTextBrowser::keyPressEvent(e);
}

namespace {
bool IsWordLetter(QChar c) {
    return c.isLetterOrNumber() || c.isMark();
}
bool IsJoiner(QChar c) {
    return c == QLatin1Char('\'') || c == QChar(0x2019) || c == QLatin1Char('-') || c == QChar(0x2010);
}
} // namespace

TTextSpan WordAt(const QString& text, int position) {
    const int n = static_cast<int>(text.size());
    auto inWord = [&](int i) {
        if (i < 0 || i >= n) return false;
        if (IsWordLetter(text[i])) return true;
        // An apostrophe or a hyphen belongs to a word only between its letters.
        return IsJoiner(text[i]) && i > 0 && i + 1 < n && IsWordLetter(text[i - 1]) &&
               IsWordLetter(text[i + 1]);
    };
    if (!inWord(position)) {
        // Just past a word's end (a click on its right half) still means that word.
        if (!inWord(position - 1)) return {};
        --position;
    }
    int start = position, end = position + 1;
    while (inWord(start - 1))
        --start;
    while (inWord(end))
        ++end;
    return {start, end - start};
}

void TVrnHTML::mouseDoubleClickEvent(QMouseEvent* e) {
    QTextBrowser::mouseDoubleClickEvent(e);
    // Qt's own word ends at an apostrophe or a hyphen: "Isma'il", "Qur'an" and
    // "Isra'iliyyat" are one word each to a reader.
    const QTextCursor at = cursorForPosition(e->position().toPoint());
    const QTextBlock block = at.block();
    const TTextSpan word = WordAt(block.text(), at.positionInBlock());
    if (word.Length > 0) {
        QTextCursor c(document());
        c.setPosition(block.position() + word.Start);
        c.setPosition(block.position() + word.Start + word.Length, QTextCursor::KeepAnchor);
        setTextCursor(c);
    }
    emit DoubleClicked();
}

void TVrnHTML::OnAnchorClicked(const QUrl& url) {
    // QUrl would fold "HTTP://" and resolve "PROF_5": report the page's text.
    QString raw = FPressedAnchor.isEmpty() ? url.toString() : FPressedAnchor;
    FPressedAnchor.clear();
    emit HotSpotClick(ToAnsi(raw));
}

namespace {

// What a screen reader reads of a page: the page's text with the document's
// own marks (line and block separators, frame markers, picture holders) as
// plain line breaks and spaces, character for character, so that offsets
// stay the document's positions.
QString ReadableText(QString text) {
    for (QChar& c : text) {
        switch (c.unicode()) {
        case 0x2028:
        case 0x2029:
        case 0xFDD0:
        case 0xFDD1:
            c = QLatin1Char('\n');
            break;
        case 0xFFFC:
        case 0x00A0:
            c = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return text;
}

class TVrnHTMLAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TVrnHTMLAccessible(TVrnHTML* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return text(0, characterCount());
        return QAccessibleWidget::text(t);
    }

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        const QTextCursor c = View()->textCursor();
        if (index == 0 && c.hasSelection()) {
            *start = c.selectionStart();
            *end = c.selectionEnd();
        }
    }
    int selectionCount() const override { return View()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override {
        QTextCursor c = View()->textCursor();
        c.clearSelection();
        View()->setTextCursor(c);
    }
    void setSelection(int, int start, int end) override { View()->setTextCursor(Cursor(start, end)); }
    int cursorPosition() const override { return View()->textCursor().position(); }
    void setCursorPosition(int position) override { View()->setTextCursor(Cursor(position, position)); }
    QString text(int start, int end) const override {
        return ReadableText(Cursor(start, end).selectedText());
    }
    int characterCount() const override { return View()->document()->characterCount() - 1; }
    QRect characterRect(int offset) const override {
        QRect r = View()->cursorRect(Cursor(offset, offset));
        r.moveTopLeft(View()->viewport()->mapToGlobal(r.topLeft()));
        return r;
    }
    int offsetAtPoint(const QPoint& point) const override {
        return View()->cursorForPosition(View()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int start, int end) override {
        View()->setTextCursor(Cursor(start, end));
        View()->ensureCursorVisible();
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    TVrnHTML* View() const { return static_cast<TVrnHTML*>(widget()); }
    QTextCursor Cursor(int start, int end) const {
        QTextCursor c(View()->document());
        const int last = characterCount();
        c.setPosition(std::clamp(start, 0, last));
        c.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
        return c;
    }
};

QAccessibleInterface* PageAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TVrnHTML"))
        if (auto* view = qobject_cast<TVrnHTML*>(object)) return new TVrnHTMLAccessible(view);
    return nullptr;
}

// Screen readers read a page's text without the document's layout marks.
void InstallPageAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(PageAccessible);
}

} // namespace
