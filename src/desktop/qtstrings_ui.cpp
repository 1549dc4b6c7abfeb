// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qtstrings_ui.h"

#include "content/arabic.h"

#include <QFontDatabase>

QString FromAnsi(std::string_view text) {
    // One character for each byte, written in place (a list of 100,000 rows makes 300,000 of these).
    QString out(qsizetype(text.size()), Qt::Uninitialized);
    QChar* to = out.data();
    for (unsigned char c : text)
        *to++ = QChar(c < 0x80 ? char16_t(c) : char16_t(Windows1252Character(c)));
    return out;
}

std::string ToAnsi(const QString& text) {
    std::string out;
    out.reserve(size_t(text.size()));
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        // Below 0x80 and from 0xA0 to 0xFF the Unicode code point equals the Windows-1252 byte, so
        // it is copied as is.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.push_back(char(u));
            continue;
        }
        char b = '?';
        // Other characters are searched among the bytes 0x80 to 0x9F; a character no byte maps to
        // stays "?".
        for (unsigned char high = 0x80; high < 0xA0; ++high) {
            if (Windows1252Character(high) == u) {
                b = char(high);
                break;
            }
        }
        out.push_back(b);
    }
    return out;
}

QString FromAnsiLines(std::string_view text) {
    QString s = FromAnsi(text);
    // Only "\r\n" pairs are replaced; a lone "\r" is kept.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return s;
}

QColor ColorFromRef(uint32_t color) {
    // Low byte red, then green, then blue; the top byte is ignored, so 0x00FF8040 gives red 0x40,
    // green 0x80, blue 0xFF.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

uint32_t ColorToRef(const QColor& color) {
    // The inverse of ColorFromRef; the top byte is always zero and the colour's alpha is not kept.
    return uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16;
}

QString ProgramFontFamily() {
    // Looked up once, on the first call; a font installed later is not picked up.
    static const QString family = QFontDatabase::hasFamily(QStringLiteral("Verdana"))
                                      ? QStringLiteral("Verdana")
                                      : QStringLiteral("DejaVu Sans");
    return family;
}

QFont ProgramFont(int pointSize, bool bold) {
    QFont f(ProgramFontFamily(), pointSize);
    f.setBold(bold);
    return f;
}
