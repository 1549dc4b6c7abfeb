// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/textstore.h"

#include "util/strutils.h"

#include <cctype>

namespace {

// A literal longer than this is broken before characters 64, 128 and so on, counted in the input
// string rather than in the written text.
constexpr size_t kLiteralChunk = 64; // characters per line of a long literal

// Space is printable, so it stays inside quotes. DEL (127), every control character and every byte
// from 128 up are written as #nn codes.
bool Printable(unsigned char c) {
    return c >= 32 && c < 127;
}

} // namespace

void TFormListWriter::WriteListBegin() {
    FText += "(";
}

// Each string starts on a new line indented by FIndent. A quote is doubled inside a quoted run,
// and a run closes before each code, so "it's" followed by character 7 is written as 'it''s'#7.
void TFormListWriter::WriteString(const std::string& s) {
    const std::string pad(static_cast<size_t>(FIndent), ' ');
    FText += "\n" + pad;
    if (s.empty()) {
        FText += "''";
        return;
    }
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        // Any open quote is closed before the " +" so the continued piece opens its own run. The
        // continuation is indented two spaces past pad.
        if (i > 0 && i % kLiteralChunk == 0) {
            if (quoted) FText += '\'';
            quoted = false;
            FText += " +\n" + pad + "  ";
        }
        // The unsigned cast makes bytes from 128 up print as 128 to 255 rather than as negative
        // numbers.
        const auto c = static_cast<unsigned char>(s[i]);
        if (Printable(c)) {
            if (!quoted) FText += '\'';
            quoted = true;
            FText += s[i];
            if (c == '\'') FText += '\'';
        } else {
            if (quoted) FText += '\'';
            quoted = false;
            FText += "#" + std::to_string(c);
        }
    }
    if (quoted) FText += '\'';
}

void TFormListWriter::WriteListEnd() {
    FText += ")";
}

// Every byte up to 32 counts as blank, including tab, CR and LF.
void TFormListReader::SkipBlanks() {
    while (FPos < FText.size() && static_cast<unsigned char>(FText[FPos]) <= 32)
        ++FPos;
}

// The offset counts from the start of the text given to the reader. For ReadTextStoreForm, that is
// the character after "=".
void TFormListReader::Fail(const char* what) const {
    throw EConvertError(std::string("Invalid string list in form description at offset ") +
                        std::to_string(FPos) + ": " + what);
}

void TFormListReader::ReadListBegin() {
    SkipBlanks();
    if (FPos >= FText.size() || FText[FPos] != '(') Fail("\"(\" expected");
    ++FPos;
}

// At the end of the text this fails instead of returning false, so the loop in ReadStorage cannot
// run past a missing ")".
bool TFormListReader::EndOfList() {
    SkipBlanks();
    if (FPos >= FText.size()) Fail("the list has no \")\"");
    return FText[FPos] == ')';
}

// A string is one or more pieces, each a quoted run or a #nn code. The pieces are joined with
// nothing between them or with "+" between them. needToken requires a piece at the start and after
// every "+".
std::string TFormListReader::ReadString() {
    std::string out;
    bool needToken = true;
    for (;;) {
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == '\'') {
            ++FPos;
            for (;;) {
                // A quoted run cannot span lines. The writer never puts a raw CR or LF inside
                // quotes, because it writes them as #13 and #10.
                if (FPos >= FText.size() || FText[FPos] == '\r' || FText[FPos] == '\n')
                    Fail("unterminated quoted string");
                if (FText[FPos] == '\'') {
                    if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
                        out += '\'';
                        FPos += 2;
                        continue;
                    }
                    ++FPos;
                    break;
                }
                out += FText[FPos++];
            }
        } else if (FPos < FText.size() && FText[FPos] == '#') {
            ++FPos;
            int value = 0, digits = 0;
            // At most four digits are taken and the value must be 0 to 255. "#65" gives "A", and
            // "#1000" fails.
            while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos])) &&
                   digits < 4) {
                value = value * 10 + (FText[FPos++] - '0');
                ++digits;
            }
            if (digits == 0 || value > 255) Fail("character code 0 to 255 expected after \"#\"");
            out += static_cast<char>(value);
        } else {
            if (needToken) Fail("a string was expected");
            break;
        }
        needToken = false;
        // Another piece follows at once, or after a "+" on this line.
        const size_t save = FPos;
        // Blanks are skipped only to look for a "+". Without one, FPos goes back to save, so 'a'
        // 'b' with a space between them is read as two separate strings and 'a''b' is one string.
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == '+') {
            ++FPos;
            needToken = true;
            continue;
        }
        FPos = save;
        if (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#')) continue;
        break;
    }
    return out;
}

void TFormListReader::ReadListEnd() {
    SkipBlanks();
    if (FPos >= FText.size() || FText[FPos] != ')') Fail("\")\" expected");
    ++FPos;
}

void TTextStoreItems::Add(const std::string& title, const std::string& text) {
    // A shared array is copied before it grows, as the items' owner expects.
    if (!FItems)
        FItems = std::make_shared<std::vector<TTextStoreItem>>();
    else if (FItems.use_count() > 1)
        FItems = std::make_shared<std::vector<TTextStoreItem>>(*FItems);
    FItems->push_back({title, text});
}

// Swap also calls this only for its range check.
const TTextStoreItem& TTextStoreItems::Items(int index) const {
    if (index < 0 || index >= Count())
        throw ERangeError("Text store index out of bounds (" + std::to_string(index) + ")");
    return (*FItems)[static_cast<size_t>(index)];
}

void TTextStoreItems::Swap(int a, int b) {
    // Both indexes are checked before anything is swapped, so a bad index leaves the list
    // unchanged.
    Items(a);
    Items(b);
    std::swap((*FItems)[static_cast<size_t>(a)], (*FItems)[static_cast<size_t>(b)]);
}

void TTextStoreItems::WriteStorage(TFormListWriter& writer) const {
    writer.WriteListBegin();
    for (int i = 0; i < Count(); ++i) {
        const TTextStoreItem& item = Items(i);
        writer.WriteString(item.Title + std::string(kTextStoreSeparator) + item.Text);
    }
    writer.WriteListEnd();
}

// Items are appended to those already held. The string is split at the first separator, and the
// rest (any later separator included) becomes the text.
void TTextStoreItems::ReadStorage(TFormListReader& reader) {
    reader.ReadListBegin();
    while (!reader.EndOfList()) {
        const std::string s = reader.ReadString();
        const size_t at = s.find(kTextStoreSeparator);
        if (at == std::string::npos)
            Add("Untitled", s);
        else
            Add(s.substr(0, at), s.substr(at + kTextStoreSeparator.size()));
    }
    reader.ReadListEnd();
}

// The list is written with an indent of 4, under the header and end lines described in the header
// file.
std::string WriteTextStoreForm(const std::string& name, const TVrnTextStore& store) {
    TFormListWriter writer(4);
    store.Storage().WriteStorage(writer);
    return "object " + name + ": TVrnTextStore\n  Storage.Storage = " + writer.Text() + "\nend\n";
}

// The search is case-insensitive on an upper-cased copy. It looks first for
// "<name>.Storage.Storage" anywhere in the form, then for the first "Storage.Storage" after
// "object <name>:".
void ReadTextStoreForm(std::string_view form, const std::string& name, TVrnTextStore& store) {
    const std::string upper = UpperCase(std::string(form));
    const std::string property = "STORAGE.STORAGE";
    size_t at = upper.find(UpperCase(name) + "." + property);
    if (at != std::string::npos) {
        // This moves past name, the dot and the property, so at points at the blanks before "=".
        at += name.size() + 1 + property.size();
    } else {
        const size_t object = upper.find("OBJECT " + UpperCase(name) + ":");
        at = object == std::string::npos ? object : upper.find(property, object);
        if (at == std::string::npos)
            throw EConvertError("The form description holds no text store \"" + name + "\"");
        at += property.size();
    }
    while (at < form.size() && static_cast<unsigned char>(form[at]) <= 32)
        ++at;
    if (at >= form.size() || form[at] != '=')
        throw EConvertError("The form description's property " + name + ".Storage.Storage has no value");
    // The reader starts just after "=", so its error offsets count from there.
    TFormListReader reader(form.substr(at + 1));
    store.Storage().ReadStorage(reader);
}
