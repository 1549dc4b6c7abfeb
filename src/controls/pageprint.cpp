// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/pageprint.h"

#include "desktop/dialogs_ui.h"
#include "desktop/qtstrings_ui.h"
#include "util/errors.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <memory>

namespace {

// Black on white, the excerpt boxes framed in black, links underlined.
void PrintColours(QTextDocument& doc) {
    // The root frame becomes white with no side margins, so the body uses the printable width that
    // PrintPage sets as the page size.
    QTextFrameFormat root = doc.rootFrame()->frameFormat();
    root.setBackground(Qt::white);
    root.setLeftMargin(0);
    root.setRightMargin(0);
    doc.rootFrame()->setFrameFormat(root);
    QTextCursor all(&doc);
    all.select(QTextCursor::Document);
    QTextCharFormat ink;
    ink.setForeground(Qt::black);
    ink.setBackground(Qt::transparent);
    // Merging over the whole document turns every run to black ink with no highlight, while
    // keeping fonts and other properties.
    all.mergeCharFormat(ink);
    // A link to a web address works in a PDF; the program's own links
    // (a glossary word, a story) would lead nowhere there: plain text.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QString href = frag.charFormat().anchorHref();
            // Fragments with no link, or with a web or mail link (matched without case), are kept
            // as they are. Every other link loses its anchor and underline, so it prints as plain
            // text.
            if (href.isEmpty() || href.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                href.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
                href.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
                continue;
            QTextCursor c(&doc);
            c.setPosition(frag.position());
            c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            QTextCharFormat plain = frag.charFormat();
            plain.clearProperty(QTextFormat::IsAnchor);
            plain.clearProperty(QTextFormat::AnchorHref);
            plain.setFontUnderline(false);
            c.setCharFormat(plain);
        }
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        // Only blocks that have a background are changed, and they become white. Blocks with no
        // brush stay transparent over the white root.
        if (f.background().style() == Qt::NoBrush) continue;
        f.setBackground(Qt::white);
        QTextCursor(b).setBlockFormat(f);
    }
    // Only tables directly in the root frame are looked at; tables nested inside other frames keep
    // their format.
    const auto frames = doc.rootFrame()->childFrames();
    for (QTextFrame* frame : frames) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table) continue;
        QTextTableFormat f = table->format();
        // Only the boxes: a table that places a picture stays unframed.
        if (f.border() <= 0) continue;
        // A box with any positive border is redrawn with a 1-unit solid black frame on white.
        f.setBorder(1);
        f.setBorderBrush(Qt::black);
        f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        f.setBackground(Qt::white);
        table->setFormat(f);
    }
}

// The banner's two lines at the top of the first page.
void AddBanner(QTextDocument& doc, const TPrintTitle& title) {
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::Start);
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    // The title is 4 points larger than the document's default font; a 9-point default gives a
    // 13-point title.
    heading.setFontPointSize(doc.defaultFont().pointSizeF() + 4);
    heading.setForeground(Qt::black);
    QTextBlockFormat block;
    block.setBottomMargin(2);
    // The new blocks are added starting at the document's start. The subtitle, when present, gets
    // a wider bottom margin to set the banner off from the body.
    c.insertBlock(block, heading);
    c.insertText(title.Title, heading);
    if (!title.Subtitle.isEmpty()) {
        QTextCharFormat sub = heading;
        sub.setFontPointSize(doc.defaultFont().pointSizeF());
        block.setBottomMargin(12);
        c.insertBlock(block, sub);
        c.insertText(title.Subtitle, sub);
    }
    // The empty block the document starts with stays above the banner: drop it.
    QTextCursor first(&doc);
    first.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    // The selection runs from the start to the next block, so it holds just the block separator
    // when the first block is empty; a size of at most 1 therefore means the first block has no
    // text and is removed.
    if (first.selectedText().size() <= 1) first.removeSelectedText();
}

} // namespace

bool PrintPage(QPagedPaintDevice& device, const QTextDocument& page, const TPrintTitle& title) {
    // Changes are made on a clone, so the caller's page keeps its own colours and links. The clone
    // is deleted by the unique_ptr on every return.
    std::unique_ptr<QTextDocument> doc(page.clone(page.parent()));
    PrintColours(*doc);
    AddBanner(*doc, title);
    QPainter p;
    if (!p.begin(&device)) return false;
    doc->documentLayout()->setPaintDevice(&device);
    // The printable area is measured in device pixels, matching the layout that now lays out on
    // the device.
    const QRect area = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const QFont footerFont(doc->defaultFont().family(), 8);
    // Each page keeps 2.5 lines of the 8-point footer font clear at its bottom. The document is
    // paged into the height that remains.
    const qreal footer = QFontMetricsF(footerFont, &device).height() * 2.5;
    const QSizeF body(area.width(), area.height() - footer);
    doc->setPageSize(body);
    doc->setDocumentMargin(0);
    const int pages = doc->pageCount();
    for (int i = 0; i < pages; ++i) {
        // Every page after the first needs a new device page. A device that refuses one stops the
        // print with false.
        if (i > 0 && !device.newPage()) return false;
        p.save();
        // Page i shows the band of the laid-out document from i times the body height downward.
        // The painter is shifted up by that amount and clipped to it, so with a body height of
        // 3000 pixels, page 2 draws document rows 3000 to 6000 at its top.
        const QRectF clip(0, i * body.height(), body.width(), body.height());
        p.translate(0, -clip.top());
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = clip;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        p.setClipRect(clip);
        doc->documentLayout()->draw(&p, ctx);
        p.restore();
        p.setFont(footerFont);
        p.setPen(Qt::black);
        // The footer is drawn in the lower half of the reserved band, with the title at the left
        // and "Page i of n" at the right.
        const QRectF foot(0, area.height() - footer / 2, area.width(), footer / 2);
        p.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, title.Title);
        p.drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages));
    }
    return p.end();
}

bool ExportPageAsPdf(const QString& fileName, const QTextDocument& page, const TPrintTitle& title) {
    QPdfWriter pdf(fileName);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
    pdf.setResolution(300);
    pdf.setTitle(title.Title);
    pdf.setCreator(QStringLiteral("Halvora"));
    // The export counts as done only when painting succeeded and the file on disk is not empty.
    return PrintPage(pdf, page, title) && QFile(fileName).size() > 0;
}

bool PrintPageAsked(QWidget* parent, const QTextDocument& page, const TPrintTitle& title) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title.Title);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    // A cancelled dialog returns false without printing. A print that fails after the user
    // accepted throws EInOutError instead.
    if (ExecModal(dialog) != QDialog::Accepted) return false;
    if (!PrintPage(printer, page, title)) throw EInOutError("Unable to print " + ToAnsi(title.Title));
    return true;
}

bool ExportPageAsked(QWidget* parent, const QTextDocument& page, const TPrintTitle& title) {
    TFileDialogRequest request;
    request.Caption = QStringLiteral("Export as PDF");
    request.Filter = QStringLiteral("PDF files (*.pdf)");
    request.DefaultSuffix = QStringLiteral("pdf");
    QString name = title.Title;
    // Characters that would act as path separators or a drive mark become dashes, so a title such
    // as "Part 1: A/B" suggests "Part 1- A-B.pdf".
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')) c = QLatin1Char('-');
    request.FileName = name + QStringLiteral(".pdf");
    request.Folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    request.Parent = parent;
    std::string path;
    if (!ChooseSaveFile(request, path)) return false;
    // The chosen path comes back as a local 8-bit string and is converted back to a QString here.
    // A failed write throws EInOutError, while a cancelled choice returns false.
    if (!ExportPageAsPdf(QString::fromLocal8Bit(path.c_str()), page, title))
        throw EInOutError("Unable to write to " + path);
    return true;
}
