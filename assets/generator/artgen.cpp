// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's artwork into the assets folder given on the command
// line. Everything is painted from code so the pictures can be remade:
//   cmake --build BUILD --target artwork
// The look: near-black grounds, the six scheme colours, silver and gold.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Destination folder taken from the command line in main; every save helper puts it before the
// file name, so it must be set before the first picture is written.
QString gOut;

// One colour scheme; main writes a banner and a wallpaper named after each of the six entries.
struct Scheme {
    const char* name;
    QColor swatch;    // the scheme swatch of the preferences dialog
    QColor highlight; // the text highlight colour
};
// Entries are also picked by index: Splash takes entry 3 for its lattice, so reordering changes
// that picture.
const Scheme kSchemes[6] = {
    {"Green", QColor(0x72, 0x9B, 0x70), QColor(0x00, 0x64, 0x00)},
    {"Gold", QColor(0x9A, 0x9D, 0x6F), QColor(0x79, 0x79, 0x00)},
    {"Aqua", QColor(0x6C, 0x9F, 0x98), QColor(0x2B, 0x77, 0x7D)},
    {"Blue", QColor(0x80, 0x8A, 0xA0), QColor(0x4E, 0x74, 0x9A)},
    {"Purple", QColor(0xA5, 0x97, 0xB0), QColor(0x7E, 0x30, 0x81)},
    {"Silver", QColor(0xA6, 0xA6, 0xA6), QColor(0x80, 0x80, 0x80)},
};
const QColor kGold(0xD8, 0xB4, 0x5A);
const QColor kSilver(0xC0, 0xC0, 0xC0);

// Darkens (f < 1) or lightens (f > 1) by scaling each channel, clamped to 0..1; alpha is not
// carried over, so the result is always opaque. Example: the Green swatch's red 0x72 (114) times
// 0.30 gives about 34, i.e. 0x22.
QColor Shade(const QColor& c, double f) {
    return QColor::fromRgbF(qBound(0.0, c.redF() * f, 1.0), qBound(0.0, c.greenF() * f, 1.0),
                            qBound(0.0, c.blueF() * f, 1.0));
}

// The icons of the desktop's theme keep their transparent corners.
void SaveWithAlpha(const QImage& img, const QString& name) {
    // The image is saved as PNG without conversion, so an ARGB image keeps its alpha; a failed
    // write ends the whole run with exit code 1.
    if (!img.save(gOut + QLatin1Char('/') + name, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        std::exit(1);
    }
}

// Writes the text as UTF-8 over any existing file; a failed open and a failed write both end the
// run with exit code 1.
void SaveText(const QString& text, const QString& name) {
    QFile f(gOut + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        std::exit(1);
    }
}

void Save(const QImage& img, const QString& name) {
    // Converting to RGB888 drops any alpha, so transparent parts come out as the colour beneath
    // them; pictures that need transparency go through SaveWithAlpha instead.
    QImage out = img.convertToFormat(QImage::Format_RGB888);
    // The format follows the name's ending: ".jpg" writes JPEG at quality 92, anything else PNG
    // with the library's default setting (-1).
    const bool jpeg = name.endsWith(QLatin1String(".jpg"));
    if (!out.save(gOut + QLatin1Char('/') + name, jpeg ? "JPG" : "PNG", jpeg ? 92 : -1)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        std::exit(1);
    }
}

// An opaque RGB32 image filled with one colour; black by default, the ground most pictures keep.
QImage Canvas(int w, int h, const QColor& fill = Qt::black) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

// Prefers Verdana when it is installed and falls back to DejaVu Sans, so the output can differ
// between machines with different fonts.
QString Sans() {
    return QFontDatabase::hasFamily(QStringLiteral("Verdana")) ? QStringLiteral("Verdana")
                                                               : QStringLiteral("DejaVu Sans");
}

// Sizes are set in pixels rather than points, so text size does not depend on the screen's
// resolution; serif skips Sans() and always asks for DejaVu Serif.
QFont Font(int px, bool bold = false, bool serif = false) {
    QFont f(serif ? QStringLiteral("DejaVu Serif") : Sans());
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// An eight-pointed star (two overlaid squares), the motif of the artwork.
QPainterPath Star(QPointF c, double r) {
    // Sixteen vertices 22.5 degrees apart, starting straight up at -90 degrees; even ones lie on
    // radius r, odd ones on 0.72 r. Example: r = 13 puts the tips 13 from the centre and the
    // notches 9.36.
    QPainterPath path;
    for (int k = 0; k < 16; ++k) {
        const double a = M_PI / 8 * k - M_PI / 2;
        const double rr = (k % 2) ? r * 0.72 : r;
        QPointF p(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        if (k == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    // Closing joins the last notch back to the top tip, so fills and strokes form one polygon.
    path.closeSubpath();
    return path;
}

// A seamless 64 x 64 tile: a lattice of stars, drawn with wrap-around so the
// edges meet.
QImage Wallpaper(const Scheme& s) {
    // The ground is the swatch at 30 percent, and every element below is a slightly lighter shade
    // of the same swatch, so the tile stays dark.
    QImage img = Canvas(64, 64, Shade(s.swatch, 0.30));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The same drawing is repeated at the nine offsets made of -64, 0 and 64 in each direction; a
    // shape clipped at one edge is completed at the opposite edge, so tiles laid side by side join
    // without seams.
    for (int dx : {-64, 0, 64})
        for (int dy : {-64, 0, 64}) {
            // save/restore undoes the translate, so each offset starts from the tile's own origin.
            p.save();
            p.translate(dx, dy);
            // Diagonal lines joining the star centres.
            p.setPen(QPen(Shade(s.swatch, 0.42), 1.0));
            p.drawLine(QPointF(0, 0), QPointF(64, 64));
            p.drawLine(QPointF(64, 0), QPointF(0, 64));
            // Each corner star of radius 13 shows one quarter inside the tile; with their
            // translated copies they make a whole star at every tile corner.
            for (QPointF c : {QPointF(0, 0), QPointF(64, 0), QPointF(0, 64), QPointF(64, 64)}) {
                p.setPen(QPen(Shade(s.swatch, 0.58), 1.0));
                p.setBrush(Shade(s.swatch, 0.38));
                p.drawPath(Star(c, 13));
            }
            p.setPen(QPen(Shade(s.swatch, 0.52), 1.0));
            p.setBrush(Shade(s.swatch, 0.34));
            // The smaller centre star sits where the two diagonals cross.
            p.drawPath(Star(QPointF(32, 32), 9));
            p.restore();
        }
    return img;
}

// A 492 x 39 heading band in the highlight colour; the page title is drawn
// over its middle at run time, so the middle stays calm.
QImage Banner(const Scheme& s) {
    // Black ground; the gradients below cover the whole rectangle, so black only shows where they
    // are translucent.
    QImage img = Canvas(492, 39);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Darker in the middle, where the white title goes; lighter at the ends.
    QLinearGradient g(0, 0, 492, 0);
    // Example for the Green highlight 0x006400: the green channel is about 115 at the ends and
    // about 45 in the middle.
    g.setColorAt(0.0, Shade(s.highlight, 1.15));
    g.setColorAt(0.5, Shade(s.highlight, 0.45));
    g.setColorAt(1.0, Shade(s.highlight, 1.15));
    p.fillRect(img.rect(), g);
    // A vertical pass over the horizontal one: white at alpha 40 on top, fading out by the middle,
    // then black rising to alpha 90 at the bottom, which rounds the band.
    QLinearGradient v(0, 0, 0, 39);
    v.setColorAt(0, QColor(255, 255, 255, 40));
    v.setColorAt(0.5, QColor(255, 255, 255, 0));
    v.setColorAt(1, QColor(0, 0, 0, 90));
    p.fillRect(img.rect(), v);
    // Small stars at both ends, fading towards the title.
    for (int i = 0; i < 4; ++i) {
        // Stars at x = 16, 38, 60, 82 on the left and mirrored at 476, 454, 432, 410 on the right,
        // with alpha 0.60, 0.48, 0.36 and 0.24 from the ends inward; a factor of 1.6 brightens the
        // highlight, and Shade clamps channels that would pass 1.0.
        QColor c = Shade(s.highlight, 1.6);
        c.setAlphaF(0.6 - i * 0.12);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPath(Star(QPointF(16 + i * 22, 19.5), 6));
        p.drawPath(Star(QPointF(476 - i * 22, 19.5), 6));
    }
    // A light line on the top row and a black one on the bottom row (y 38 of 39) finish the bevel.
    p.setPen(QPen(Shade(s.highlight, 1.7), 1));
    p.drawLine(0, 0, 491, 0);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.drawLine(0, 38, 491, 38);
    return img;
}

// 48 x 5: eight 6 x 5 pieces (bottom-left, bottom, bottom-right, top-left,
// top, top-right, left, right). A silver bevel: light top and left, dark
// bottom and right, a black outer line.
QImage SmBorder() {
    QImage img = Canvas(48, 5);
    const QColor outer(0x10, 0x10, 0x10), light(0xC8, 0xC8, 0xC8), mid(0x80, 0x80, 0x80),
        dark(0x38, 0x38, 0x38);
    // Piece n occupies columns 6n to 6n + 5; px maps a piece-local (x, y) onto the strip, so all
    // drawing below is in piece coordinates.
    auto px = [&](int piece, int x, int y, const QColor& c) { img.setPixelColor(piece * 6 + x, y, c); };
    auto row = [&](int piece, int y, const QColor& c) {
        for (int x = 0; x < 6; ++x)
            px(piece, x, y, c);
    };
    auto col = [&](int piece, int x, const QColor& c) {
        for (int y = 0; y < 5; ++y)
            px(piece, x, y, c);
    };
    // Pieces start as the wallpaper-neutral mid tone, then get their lines.
    for (int piece = 0; piece < 8; ++piece)
        for (int y = 0; y < 5; ++y)
            row(piece, y, Shade(mid, 0.6));
    // Top edge (4) and corners (3, 5).
    for (int piece : {3, 4, 5}) {
        // Row 0 gets the black outer line, row 1 the light bevel and row 2 the mid tone, for both
        // top corners and the top edge.
        row(piece, 0, outer);
        row(piece, 1, light);
        row(piece, 2, mid);
    }
    // Bottom edge (1) and corners (0, 2).
    for (int piece : {0, 1, 2}) {
        // Mirrored for the bottom: black on row 4, dark on row 3.
        row(piece, 4, outer);
        row(piece, 3, dark);
        row(piece, 2, mid);
    }
    // Left edge (6) and left corners (0, 3).
    for (int piece : {6, 0, 3}) {
        // Columns are drawn after rows, so at the corners the side lines overwrite the ends of the
        // top and bottom lines. The bottom-left corner (0) gets a dark inner line to meet the dark
        // bottom; the other left pieces get light.
        col(piece, 0, outer);
        col(piece, 1, piece == 0 ? dark : light);
    }
    // Right edge (7) and right corners (2, 5).
    for (int piece : {7, 2, 5}) {
        // Likewise on the right: only the top-right corner (5) gets a light inner line to meet the
        // light top; the others get dark.
        col(piece, 5, outer);
        col(piece, 4, piece == 5 ? light : dark);
    }
    // The middle of the side pieces is the panel face seen through.
    for (int piece : {6, 7})
        for (int y = 0; y < 5; ++y)
            for (int x = 2; x < 4; ++x)
                px(piece, x, y, Shade(mid, 0.6));
    px(3, 1, 1, light);
    px(2, 4, 3, dark);
    return img;
}

// The basmala, as large as px allows while it fits the rectangle's width.
void Calligraphy(QPainter& p, const QRectF& r, int px,
                 const QString& text = QString::fromUtf8("بسم الله الرحمن الرحيم")) {
    // Bold DejaVu Sans is asked for directly rather than through Font(), so the Arabic text does
    // not depend on Sans().
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // Shrinks one pixel at a time from px until the text's advance fits the width less 4 pixels.
    // The smallest size tried is 7, and if that is still too wide the text is drawn at 7. Example:
    // Bismillah2 starts at 13 in a 121-pixel rectangle, so the text must be at most 117 pixels
    // wide.
    for (; px > 6; --px) {
        f.setPixelSize(px);
        if (QFontMetricsF(f).horizontalAdvance(text) <= r.width() - 4) break;
    }
    p.setFont(f);
    // The gradient runs from the rectangle's top to its bottom, from light gold to dark gold, and
    // serves as the pen's brush so the glyphs are filled with it.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, kGold.lighter(140));
    g.setColorAt(1, kGold.darker(130));
    p.setPen(QPen(QBrush(g), 1));
    p.drawText(r, Qt::AlignCenter, text);
}

// Calligraphy set inside a star's outline: the lines are centred on the
// star and as large as they can be while every stroke stays a margin inside
// it. A single line and the words split over two lines are both tried; the
// larger fit wins.
void CalligraphyInStar(QPainter& p, QPointF centre, double radius, double margin, int maxPx,
                       const QStringList& words) {
    // Fitting is tested against a star shrunk by margin, so a fit keeps at least that gap from the
    // outline of the given radius.
    const QPainterPath inside = Star(centre, radius - margin);
    // Builds the text as outlines at size px. Lines are stacked lineHeight apart, each centred on
    // x = 0, and the whole path is then moved so its ink box's centre lands on centre.
    auto layout = [&](const QStringList& lines, int px) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(px);
        const QFontMetricsF fm(f);
        // Only 60 percent of the descent is added, so stacked lines sit tighter than the font's
        // full line spacing.
        const double lineHeight = fm.ascent() + fm.descent() * 0.6;
        QPainterPath path;
        for (int i = 0; i < lines.size(); ++i) {
            const double w = fm.horizontalAdvance(lines[i]);
            path.addText(QPointF(-w / 2, i * lineHeight + fm.ascent()), f, lines[i]);
        }
        // Centred on the ink, not on the font's boxes.
        const QRectF ink = path.boundingRect();
        return path.translated(centre - ink.center());
    };
    // The first choice is all words on one line. With two or more words, a split is added in which
    // the first line takes the larger half: 4 words split 2 + 2, 3 words 2 + 1, and 2 words 1 + 1.
    QList<QStringList> choices = {{words.join(QLatin1Char(' '))}};
    if (words.size() > 1) {
        const int half = int(words.size() + 1) / 2;
        choices.push_back(
            {words.mid(0, half).join(QLatin1Char(' ')), words.mid(half).join(QLatin1Char(' '))});
    }
    // bestPx stays 0 until a layout fits; if none fits at any size down to 5, best stays empty and
    // nothing visible is drawn.
    QPainterPath best;
    int bestPx = 0;
    // Each choice is searched downward from maxPx and stops at its first fitting size. The search
    // also stops once px falls to bestPx, so a later choice replaces an earlier one only at a
    // strictly larger size, and at equal sizes the single line is kept.
    for (const QStringList& lines : choices)
        for (int px = maxPx; px > bestPx && px >= 5; --px) {
            QPainterPath path = layout(lines, px);
            // contains() is true only when the whole text outline lies inside the star, so every
            // stroke must fit, not just the box.
            if (inside.contains(path)) {
                best = path;
                bestPx = px;
                break;
            }
        }
    const QRectF ink = best.boundingRect();
    // The gradient spans the chosen layout's ink box, so the light-to-dark fade covers the text
    // exactly at any size.
    QLinearGradient g(ink.topLeft(), ink.bottomLeft());
    g.setColorAt(0, kGold.lighter(140));
    g.setColorAt(1, kGold.darker(130));
    // save/restore hands the caller's pen and brush back unchanged.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(best);
    p.restore();
}

// A black w x h picture with the full basmala centred, starting at px and shrunk until it fits.
QImage Bismillah(int w, int h, int px) {
    QImage img = Canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    Calligraphy(p, QRectF(0, 0, w, h), px);
    return img;
}

// The small one is square-ish: a framed medallion with the first words.
QImage BismillahSmall() {
    // The star of radius 17 centred at (25, 17.5) reaches from y 0.5 to 34.5, filling the 35-pixel
    // height.
    QImage img = Canvas(50, 35);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kGold.darker(160), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Star(QPointF(25, 17.5), 17));
    // The text must stay 1.5 pixels inside the star, within radius 15.5, and the search starts at
    // 14 pixels.
    CalligraphyInStar(p, QPointF(25, 17.5), 17, 1.5, 14,
                      {QString::fromUtf8("بسم"), QString::fromUtf8("الله")});
    return img;
}

QImage Splash() {
    QImage img = Canvas(507, 281);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The glow is centred at (253, 120), near the middle of the 507-pixel width, with radius 300,
    // fading from blue-grey to black towards the corners.
    QRadialGradient glow(QPointF(253, 120), 300);
    glow.setColorAt(0, QColor(0x1C, 0x2A, 0x3A));
    glow.setColorAt(1, QColor(0, 0, 0));
    p.fillRect(img.rect(), glow);
    // A faint lattice in the blue scheme colour.
    QImage tile = Wallpaper(kSchemes[3]);
    // Opacity 0.18 applies to everything drawn until it is set back to 1 below.
    p.setOpacity(0.18);
    // Tiles go at x 0, 64, …, 448 and y 0, 64, …, 256; the image's edge clips the last column and
    // row.
    for (int x = 0; x < 507; x += 64)
        for (int y = 0; y < 281; y += 64)
            p.drawImage(x, y, tile);
    p.setOpacity(1);
    p.setPen(QPen(kGold.darker(140), 1));
    p.setBrush(Qt::NoBrush);
    // Two concentric outlines of radius 60 and 52 make a frame, and the text is fitted inside the
    // inner one.
    p.drawPath(Star(QPointF(253, 88), 60));
    p.drawPath(Star(QPointF(253, 88), 52));
    // The four words go on one line or split 2 + 2, whichever fits larger within 3 pixels of
    // radius 52, up to 24 pixels.
    CalligraphyInStar(p, QPointF(253, 88), 52, 3, 24,
                      QString::fromUtf8("بسم الله الرحمن الرحيم").split(QLatin1Char(' ')));
    p.setPen(Qt::white);
    p.setFont(Font(30, true));
    // Title and subtitle are centred across the full width at y 150 and 190, below the star's
    // lowest tip at y 148 (88 + 60).
    p.drawText(QRectF(0, 150, 507, 40), Qt::AlignCenter, QStringLiteral("HALVORA"));
    p.setPen(kSilver);
    p.setFont(Font(12));
    p.drawText(QRectF(0, 190, 507, 20), Qt::AlignCenter, QStringLiteral("Stories of the Prophets"));
    // The version and the "Loading..." text are the start-up window's own
    // labels, laid over the picture: none here.
    p.setPen(QPen(QColor(0x3E, 0x3E, 0x3E), 1));
    // A width of 506 and a height of 280 put this outline on the outermost pixel columns and rows
    // of the 507 x 281 picture.
    p.drawRect(0, 0, 506, 280);
    return img;
}

QImage About() {
    QImage img = Canvas(353, 81);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A dark blue-to-black ramp from left to right.
    QLinearGradient g(0, 0, 353, 0);
    g.setColorAt(0, QColor(0x10, 0x18, 0x24));
    g.setColorAt(1, QColor(0, 0, 0));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(kGold.darker(130), 1));
    // Two star outlines of radius 30 and 24, centred at (40, 40.5), the vertical middle of the
    // 81-pixel height.
    p.drawPath(Star(QPointF(40, 40.5), 30));
    p.drawPath(Star(QPointF(40, 40.5), 24));
    p.setPen(kGold);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 1));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    // The rectangle (10, 10, 60, 61) is centred at (40, 40.5), so the centred word sits in the
    // middle of the stars.
    p.drawText(QRectF(10, 10, 60, 61), Qt::AlignCenter, QString::fromUtf8("الله"));
    p.setPen(Qt::white);
    p.setFont(Font(24, true));
    // Title and subtitle are left-aligned to the right of the star, from x 84 and 86.
    p.drawText(QRectF(84, 12, 260, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Halvora"));
    p.setPen(kSilver);
    p.setFont(Font(11));
    p.drawText(QRectF(86, 46, 260, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Stories of the Prophets  \u00b7  1.5"));
    return img;
}

QImage Welcome1() {
    QImage img = Canvas(497, 56);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Dark at both ends and lighter in the middle, mirrored about the band's centre.
    QLinearGradient g(0, 0, 497, 0);
    g.setColorAt(0, QColor(0x06, 0x10, 0x1A));
    g.setColorAt(0.5, QColor(0x16, 0x26, 0x36));
    g.setColorAt(1, QColor(0x06, 0x10, 0x1A));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(kGold.darker(150), 1));
    // Star outlines of radius 18 at x 30 and 467, each 30 pixels from its own edge of the
    // 497-pixel width.
    for (int x : {30, 467})
        p.drawPath(Star(QPointF(x, 28), 18));
    // The basmala spans the whole band, starting at 22 pixels and shrinking to fit.
    Calligraphy(p, QRectF(0, 0, 497, 56), 22);
    p.setPen(QPen(kGold.darker(180), 1));
    // A rule under the text from x 60 to 437, inset 60 pixels from both ends.
    p.drawLine(60, 50, 437, 50);
    return img;
}

QImage Welcome2() {
    QImage img = Canvas(450, 224);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A night desert: sky gradient, crescent, dunes.
    QLinearGradient sky(0, 0, 0, 224);
    sky.setColorAt(0, QColor(0x02, 0x05, 0x10));
    sky.setColorAt(0.7, QColor(0x1A, 0x2C, 0x48));
    sky.setColorAt(1, QColor(0x2A, 0x30, 0x40));
    p.fillRect(img.rect(), sky);
    // Stars at fixed, irregular places.
    const int stars[][2] = {{40, 20},  {92, 48},  {150, 14}, {210, 36}, {260, 12}, {318, 52},
                            {380, 24}, {420, 60}, {60, 80},  {130, 96}, {240, 70}, {300, 92}};
    // The pen stays off from here until the caption, so the stars, moon, dunes and silhouette are
    // fills without outlines.
    p.setPen(Qt::NoPen);
    for (auto& s : stars) {
        p.setBrush(QColor(255, 255, 230, 200));
        p.drawEllipse(QPointF(s[0], s[1]), 1.1, 1.1);
    }
    // Crescent.
    QPainterPath moon;
    // The crescent is a circle of radius 26 minus one of radius 23 shifted 12 right and 8 up,
    // which leaves a crescent on the lower left.
    moon.addEllipse(QPointF(352, 62), 26, 26);
    QPainterPath bite;
    bite.addEllipse(QPointF(364, 54), 23, 23);
    p.setBrush(QColor(0xF0, 0xDC, 0x9A));
    p.drawPath(moon.subtracted(bite));
    // Dunes.
    QPainterPath far;
    // The far dune is drawn first, so the near dune drawn after it covers its lower part.
    far.moveTo(0, 170);
    far.cubicTo(80, 140, 160, 150, 240, 165);
    far.cubicTo(320, 178, 390, 145, 450, 155);
    far.lineTo(450, 224);
    far.lineTo(0, 224);
    p.setBrush(QColor(0x3A, 0x2E, 0x22));
    p.drawPath(far);
    QPainterPath near;
    near.moveTo(0, 200);
    near.cubicTo(100, 175, 200, 210, 300, 192);
    near.cubicTo(370, 180, 420, 198, 450, 190);
    near.lineTo(450, 224);
    near.lineTo(0, 224);
    p.setBrush(QColor(0x20, 0x18, 0x10));
    p.drawPath(near);
    // A domed silhouette on the far dune.
    p.setBrush(QColor(0x0C, 0x0C, 0x10));
    // The silhouette (body, dome, tower and its cap) uses the brush set above; every part ends at
    // or above y 158.
    p.drawRect(QRectF(96, 136, 40, 22));
    p.drawEllipse(QRectF(102, 118, 28, 28));
    p.drawRect(QRectF(142, 112, 5, 46));
    p.drawEllipse(QRectF(140.5, 106, 8, 8));
    // The caption is right-aligned in a rectangle 440 wide, leaving 10 pixels to the right edge,
    // in the serif font.
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    p.setFont(Font(11, false, true));
    p.drawText(QRectF(0, 200, 440, 20), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("\u201cIn the Name of Allah, Most Gracious, Most Merciful\u201d"));
    return img;
}

// The recitation icon: a small speaker with sound arcs, 19 x 16.
// The desktop's icon for the program, a gold star on a dark tile, drawn on a
// 64-unit square and scaled to size x size pixels.
const QColor kTile(0x14, 0x18, 0x22);
// Edge colour of the icon's rounded tile; AppIcon and AppIconSvg share these constants so the two
// renderings match.
const QColor kTileEdge(0x80, 0x80, 0x80);

QImage AppIcon(int size = 64) {
    // ARGB32 filled transparent keeps the tile's rounded corners see-through; the image must go
    // through SaveWithAlpha, since Save would flatten it.
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 64-unit square, and the scale maps it to size pixels: 0.25
    // for 16, 8 for 512.
    p.scale(size / 64.0, size / 64.0);
    p.setPen(QPen(kTileEdge, 1.5));
    p.setBrush(kTile);
    // The tile is inset 2 units on every side, with corners of radius 10.
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    // The gradient runs from y 8 to 56, the star's top and bottom tips (32 minus and plus 24).
    QLinearGradient g(0, 8, 0, 56);
    g.setColorAt(0, kGold.lighter(140));
    g.setColorAt(1, kGold.darker(130));
    p.setPen(QPen(kGold.darker(160), 1.2));
    p.setBrush(g);
    p.drawPath(Star(QPointF(32, 32), 24));
    p.setBrush(kTile);
    // A disc in the tile colour over the star's middle leaves a round hole.
    p.drawEllipse(QPointF(32, 32), 9, 9);
    return img;
}

// The same drawing as a scalable picture, shape for shape.
QString AppIconSvg() {
    // Colours are written as #rrggbb without alpha, which fits the opaque colours used.
    auto hex = [](const QColor& c) { return c.name(QColor::HexRgb); };
    // The same Star() call as in AppIcon, so both renderings share their vertices.
    const QPainterPath star = Star(QPointF(32, 32), 24);
    QString d;
    // A Star path holds only move and line elements, so each element becomes an M or an L command
    // with coordinates to three decimals; the first, the top tip, gives "M32.000,8.000".
    for (int i = 0; i < star.elementCount(); ++i) {
        const QPainterPath::Element e = star.elementAt(i);
        d += QStringLiteral("%1%2,%3 ")
                 .arg(e.isMoveTo() ? QLatin1Char('M') : QLatin1Char('L'))
                 .arg(e.x, 0, 'f', 3)
                 .arg(e.y, 0, 'f', 3);
    }
    // Z closes the outline, as closeSubpath does in the raster drawing.
    d += QLatin1Char('Z');
    // %3 and %6 each appear twice (the tile fill and the star's pen), and the one multi-argument
    // arg() fills every occurrence of each marker. The userSpaceOnUse gradient from y 8 to 56
    // matches the raster one.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
               "  <defs>\n"
               "    <linearGradient id=\"gold\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"8\" x2=\"0\" "
               "y2=\"56\">\n"
               "      <stop offset=\"0\" stop-color=\"%1\"/>\n"
               "      <stop offset=\"1\" stop-color=\"%2\"/>\n"
               "    </linearGradient>\n"
               "  </defs>\n"
               "  <rect x=\"2\" y=\"2\" width=\"60\" height=\"60\" rx=\"10\" ry=\"10\" fill=\"%3\" "
               "stroke=\"%4\" "
               "stroke-width=\"1.5\"/>\n"
               "  <path d=\"%5\" fill=\"url(#gold)\" stroke=\"%6\" stroke-width=\"1.2\"/>\n"
               "  <circle cx=\"32\" cy=\"32\" r=\"9\" fill=\"%3\" stroke=\"%6\" stroke-width=\"1.2\"/>\n"
               "</svg>\n")
        .arg(hex(kGold.lighter(140)), hex(kGold.darker(130)), hex(kTile), hex(kTileEdge), d,
             hex(kGold.darker(160)));
}

QImage AudioIcon() {
    QImage img = Canvas(19, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    // A speaker: a box from x 2 to 5, then a cone widening to x 9, 11 pixels tall at its mouth.
    body.moveTo(2, 6);
    body.lineTo(5, 6);
    body.lineTo(9, 2.5);
    body.lineTo(9, 13.5);
    body.lineTo(5, 10);
    body.lineTo(2, 10);
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kSilver, 1.3));
    // Angles are in sixteenths of a degree: each arc starts at -50 degrees and sweeps 100, giving
    // the right-hand part of each ellipse.
    p.drawArc(QRectF(7, 5, 6, 6), -50 * 16, 100 * 16);
    p.drawArc(QRectF(6, 2.5, 11, 11), -50 * 16, 100 * 16);
    return img;
}

// An opaque black 16 x 16 icon; the callback gets a painter with antialiasing already on.
QImage Icon16(const std::function<void(QPainter&)>& draw) {
    QImage img = Canvas(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return img;
}

// Draws in 16 x 16 coordinates; cover colours the closed book and the text lines of the open one.
// The half-pixel coordinates put 1-pixel pens on pixel centres, so lines stay one pixel wide.
void Book(QPainter& p, const QColor& cover, bool open) {
    if (!open) {
        p.setPen(QPen(cover.darker(160), 1));
        p.setBrush(cover);
        p.drawRoundedRect(QRectF(3.5, 2.5, 10, 11), 1, 1);
        p.setPen(QPen(kGold, 1));
        p.drawLine(QPointF(5.5, 2.5), QPointF(5.5, 13.5));
        p.drawPath(Star(QPointF(9.5, 8), 2.5));
        return;
    }
    // The open book is two pages meeting at x 8, each bowed by curves along its top and bottom.
    p.setPen(QPen(kSilver.darker(140), 1));
    p.setBrush(QColor(0xE8, 0xE4, 0xD8));
    QPainterPath left, right;
    left.moveTo(8, 4);
    left.cubicTo(6, 3, 3, 3, 1.5, 4);
    left.lineTo(1.5, 13);
    left.cubicTo(3, 12, 6, 12, 8, 13);
    left.closeSubpath();
    right.moveTo(8, 4);
    right.cubicTo(10, 3, 13, 3, 14.5, 4);
    right.lineTo(14.5, 13);
    right.cubicTo(13, 12, 10, 12, 8, 13);
    right.closeSubpath();
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(cover, 1));
    // Three text lines on each page at y 6.5, 8.5 and 10.5, leaving the gutter between x 6.5 and
    // 9.5 bare.
    for (double y : {6.5, 8.5, 10.5}) {
        p.drawLine(QPointF(3, y), QPointF(6.5, y));
        p.drawLine(QPointF(9.5, y), QPointF(13, y));
    }
}

// o is the top-left corner and s a scale: the glass is 8s wide and 12s high, narrowing to a waist
// between 3.4s and 4.6s at half height. Example: Status2 uses s = 0.75 at (9, 6), giving a 6 x 9
// glass ending at y 15.
void Hourglass(QPainter& p, QPointF o, double s) {
    QPainterPath glass;
    glass.moveTo(o.x(), o.y());
    glass.lineTo(o.x() + 8 * s, o.y());
    glass.lineTo(o.x() + 4.6 * s, o.y() + 6 * s);
    glass.lineTo(o.x() + 8 * s, o.y() + 12 * s);
    glass.lineTo(o.x(), o.y() + 12 * s);
    glass.lineTo(o.x() + 3.4 * s, o.y() + 6 * s);
    glass.closeSubpath();
    p.setPen(QPen(kSilver, 1));
    p.setBrush(QColor(0x30, 0x30, 0x38));
    p.drawPath(glass);
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    QPainterPath sand;
    // The sand is a triangle in the lower bulb, from y 8s to 11s.
    sand.moveTo(o.x() + 1.5 * s, o.y() + 11 * s);
    sand.lineTo(o.x() + 6.5 * s, o.y() + 11 * s);
    sand.lineTo(o.x() + 4 * s, o.y() + 8 * s);
    sand.closeSubpath();
    p.drawPath(sand);
}

void Arrow(QPainter& p) {
    QPainterPath a;
    // A pointer outline with its tip at (1.5, 1.5), white with a black edge.
    a.moveTo(1.5, 1.5);
    a.lineTo(1.5, 12);
    a.lineTo(4, 9.5);
    a.lineTo(6, 14);
    a.lineTo(7.5, 13.2);
    a.lineTo(5.6, 9);
    a.lineTo(9, 9);
    a.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(a);
}

} // namespace

int main(int argc, char** argv) {
    // QApplication must exist before fonts are looked up or text is painted. It also removes its
    // own options from argc and argv, so the folder argument is read after it is built.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: halvora-artgen ASSETS_FOLDER\n");
        return 2;
    }
    gOut = QString::fromLocal8Bit(argv[1]);
    // Creates the folder and any missing parents; a folder that cannot be made shows up as the
    // first failed write.
    QDir().mkpath(gOut);

    // Each picture is drawn and written in turn, and the first failed write ends the run, keeping
    // the files already written.
    Save(Splash(), QStringLiteral("Splash.jpg"));
    Save(About(), QStringLiteral("About.png"));
    Save(BismillahSmall(), QStringLiteral("Bismillah1.png"));
    Save(Bismillah(121, 24, 13), QStringLiteral("Bismillah2.png"));
    Save(Welcome1(), QStringLiteral("Welcome1.jpg"));
    Save(Welcome2(), QStringLiteral("Welcome2.jpg"));
    Save(AudioIcon(), QStringLiteral("Audio.png"));
    Save(AppIcon(), QStringLiteral("Halvora.png"));
    // The icons subfolder must exist before the sized icons and the SVG go into it.
    QDir().mkpath(gOut + QStringLiteral("/icons"));
    // Each size is drawn afresh from the 64-unit drawing rather than scaled from a bitmap, one
    // file per size.
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
        SaveWithAlpha(AppIcon(size), QStringLiteral("icons/halvora-%1.png").arg(size));
    SaveText(AppIconSvg(), QStringLiteral("icons/halvora.svg"));
    // Every scheme gives Banner<name>.png and Wallpaper<name>.png, e.g. BannerGreen.png.
    for (const Scheme& s : kSchemes) {
        Save(Banner(s), QStringLiteral("Banner%1.png").arg(QLatin1String(s.name)));
        Save(Wallpaper(s), QStringLiteral("Wallpaper%1.png").arg(QLatin1String(s.name)));
    }
    Save(SmBorder(), QStringLiteral("SmBorder.png"));

    const QColor green(0x4C, 0xB0, 0x50);
    // Status0 to Status2: a green dot, an hourglass, and a pointer with a smaller hourglass at its
    // lower right.
    Save(Icon16([&](QPainter& p) {
             p.setPen(QPen(green.darker(150), 1));
             p.setBrush(green);
             p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
         }),
         QStringLiteral("Status0.png"));
    Save(Icon16([](QPainter& p) { Hourglass(p, QPointF(4, 2), 1.0); }), QStringLiteral("Status1.png"));
    Save(Icon16([](QPainter& p) {
             Arrow(p);
             Hourglass(p, QPointF(9, 6), 0.75);
         }),
         QStringLiteral("Status2.png"));

    // The tree icons: a gold star, then a closed and an open book, both with the Aqua highlight as
    // cover colour.
    Save(Icon16([](QPainter& p) {
             p.setPen(QPen(kGold.darker(130), 1));
             p.setBrush(kGold);
             p.drawPath(Star(QPointF(8, 8), 7));
         }),
         QStringLiteral("Tree0.png"));
    Save(Icon16([](QPainter& p) { Book(p, QColor(0x2B, 0x77, 0x7D), false); }), QStringLiteral("Tree1.png"));
    Save(Icon16([](QPainter& p) { Book(p, QColor(0x2B, 0x77, 0x7D), true); }), QStringLiteral("Tree2.png"));

    // The News icons: a blue panel with lines, a page, a globe made of two ellipses and a line,
    // and a warning triangle.
    Save(Icon16([](QPainter& p) {
             p.setPen(QPen(kSilver, 1));
             p.setBrush(QColor(0x4E, 0x74, 0x9A));
             p.drawRect(QRectF(1.5, 3.5, 13, 10));
             p.setPen(QPen(Qt::white, 1));
             for (double y : {6.5, 9.0, 11.5})
                 p.drawLine(QPointF(3.5, y), QPointF(12.5, y));
         }),
         QStringLiteral("News0.png"));
    Save(Icon16([](QPainter& p) {
             p.setPen(QPen(kSilver.darker(120), 1));
             p.setBrush(QColor(0xE8, 0xE4, 0xD8));
             p.drawRect(QRectF(3.5, 1.5, 9, 13));
             p.setPen(QPen(QColor(0x4E, 0x74, 0x9A), 1));
             for (double y : {4.5, 7.0, 9.5, 12.0})
                 p.drawLine(QPointF(5, y), QPointF(11, y));
         }),
         QStringLiteral("News1.png"));
    Save(Icon16([](QPainter& p) {
             p.setPen(QPen(QColor(0x6C, 0x9F, 0x98), 1));
             p.setBrush(QColor(0x2B, 0x77, 0x7D));
             p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(5, 1.5, 6, 13));
             p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
         }),
         QStringLiteral("News2.png"));
    Save(Icon16([](QPainter& p) {
             QPainterPath t;
             t.moveTo(8, 1.5);
             t.lineTo(15, 14.5);
             t.lineTo(1, 14.5);
             t.closeSubpath();
             p.setPen(QPen(QColor(0x80, 0x40, 0x00), 1));
             p.setBrush(QColor(0xFF, 0xC0, 0x00));
             p.drawPath(t);
             // A 2-pixel black pen draws the mark and the dot beneath it.
             p.setPen(QPen(Qt::black, 2));
             p.drawLine(QPointF(8, 6), QPointF(8, 10));
             p.drawPoint(QPointF(8, 12.5));
         }),
         QStringLiteral("News3.png"));
    return 0;
}
