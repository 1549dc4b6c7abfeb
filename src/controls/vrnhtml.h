// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The HTML view of the main and glossary windows: pages loaded from text,
// pictures supplied by the owner, links reported with their raw text.
#include <QColor>
#include <QImage>
#include <QTextBrowser>

#include <functional>
#include <string>
#include <vector>

// A word of a block's text: letters, digits and marks, with an apostrophe
// (' or U+2019) or a hyphen between two of its letters. The word at or just
// before `position`; Length 0 when there is none.
struct TTextSpan {
    int Start = 0;
    int Length = 0;
};
TTextSpan WordAt(const QString& text, int position);

class TVrnHTML : public QTextBrowser {
    Q_OBJECT
public:
    // Answers the view's request for a picture the page names ("Border.bmp");
    // a null image leaves the picture out.
    using TImageRequest = std::function<QImage(const std::string& name)>;

    explicit TVrnHTML(QWidget* parent = nullptr);

    // Shows a page given as Windows-1252 HTML text.
    void LoadFromString(const std::string& html);
    // Empties the view and forgets every picture it fetched.
    void ClearPage();
    // Moves the view to an anchor; false when the page has none of that name.
    bool PositionTo(const std::string& anchor);
    void ScrollToTop();
    // Searches from the start of the page; the match is scrolled into view and
    // no selection is left. True when found.
    bool FindFromStart(const std::string& text, bool matchCase);
    // Selects and marks the match number occurrence + 1 (counted from 0) of
    // the text, in any letter case, after the anchor (from the top when the
    // anchor is empty or missing), and scrolls it into view. The mark stays
    // until the next page. False when there is no such match.
    // Every whole-word occurrence of the text and of the others is marked too
    // (see MarkAll), the match being the current mark.
    bool HighlightMatch(const QString& text, int occurrence, const std::string& anchor = {},
                        const QStringList& others = {});

    // Marks every occurrence of each text in the page (any letter case;
    // whole words only when asked) and returns how many there are. The marks
    // stay until the page changes or ClearMarks; none of them is current.
    int MarkAll(const QStringList& texts, bool wholeWords);
    void ClearMarks();
    int MarkCount() const { return static_cast<int>(FMarks.size()); }
    int CurrentMark() const { return FCurrentMark; }
    // Makes mark index (-1: none) the current one, drawn stronger, and
    // scrolls it to the upper part of the view.
    void SetCurrentMark(int index);
    // The first mark at or after the top of the view (0 when all are above).
    int FirstMarkInView() const;
    // Where a mark is drawn, in the viewport's coordinates.
    QRect MarkRect(int index) const;
    // Marks are drawn in a tint of this colour, the current one in the colour itself.
    void SetMarkColour(const QColor& colour);
    QColor MarkColour() const { return FMarkColour; }
    // Lines of at most about this many characters, centred with even
    // margins (tables the same width); 0 for the view's whole width.
    void SetLineLimit(int characters);
    int LineLimit() const { return FLineLimit; }
    // The page's text size, in steps of one point from its normal size.
    int Zoom() const { return FZoom; }
    void SetZoom(int steps);
    // A strip of this height above the page for a bar of the window's (the
    // page is drawn below it, none of it under the bar); 0 for none.
    void SetTopStrip(int height) { setViewportMargins(0, height, 0, 0); }
    // The character at the top left of the view, and scrolling it back there.
    int TopPosition() const;
    void ScrollToPosition(int position);
    std::string SelectedText() const;
    // Where an anchor of the page starts, as a character position; -1 when
    // the page has none of that name.
    int AnchorPosition(const std::string& anchor) const;
    // The page's text from start to end as plain text anyone can paste: lines
    // end in LF, no blank line follows another, no layout characters remain.
    QString PlainText(int start, int end) const;
    std::string DocumentText() const;
    void CopyToClipboard() { copy(); }

    void SetImageRequest(TImageRequest handler) { FImageRequest = std::move(handler); }
    void SetLinkColors(const QColor& link, const QColor& visited);
    // How many pictures the view asked for since it was created (tests).
    int ImageRequestCount() const { return FImageRequests; }

signals:
    // A link was clicked; the text is the link exactly as the page wrote it.
    void HotSpotClick(const std::string& link);
    // A double click; the word under the mouse is selected by then.
    void DoubleClicked();
    // Ctrl and the mouse wheel ask for a larger (+1) or smaller (-1) text.
    void ZoomRequested(int step);
    // Another page (or none) is shown; its marks are gone.
    void PageChanged();

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void OnAnchorClicked(const QUrl& url);
    static void CloseBreakOnlyBlocks(QTextDocument& doc);
    static void SetRulesApart(QTextDocument& doc);
    // An empty document with the view's font and style sheet.
    QTextDocument* NewDocument() const;
    void ShowDocument(QTextDocument* doc);
    // The side margins that keep the line limit in the view's width.
    void ApplyLineLimit(QTextDocument& doc) const;
    void DrawMarks();

    TImageRequest FImageRequest;
    QString FPressedAnchor;
    int FImageRequests = 0;
    int FZoom = 0;
    int FLineLimit = 0;
    qreal FNormalPointSize = 0;
    int FWheelDelta = 0;
    std::vector<QTextCursor> FMarks; // in page order
    int FCurrentMark = -1;
    QColor FMarkColour{0xFF, 0xC0, 0x00};
};
