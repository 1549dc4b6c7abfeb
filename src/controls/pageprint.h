// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page on paper or in a PDF file as the reader sees it: the banner's title
// and subtitle above it, in print colours (black text on white, the excerpt
// boxes framed), the page's title and its number in every page's footer.
#include <QString>

class QPagedPaintDevice;
class QTextDocument;

struct TPrintTitle {
    QString Title;    // the banner's first line, and the footer's
    QString Subtitle; // the banner's second line; may be empty
};

// Lays the page out for the device and paints every page; false when the
// device cannot be painted on.
bool PrintPage(QPagedPaintDevice& device, const QTextDocument& page, const TPrintTitle& title);
// The same into a PDF file (A4); false when the file cannot be written.
bool ExportPageAsPdf(const QString& fileName, const QTextDocument& page, const TPrintTitle& title);

class QWidget;
// Asks for a printer (the print dialog) and prints; false on Cancel.
bool PrintPageAsked(QWidget* parent, const QTextDocument& page, const TPrintTitle& title);
// Asks for a PDF file (named after the title) and writes it; false on
// Cancel, EInOutError when the file cannot be written.
bool ExportPageAsked(QWidget* parent, const QTextDocument& page, const TPrintTitle& title);
