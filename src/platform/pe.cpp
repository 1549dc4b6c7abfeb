// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pe.h"

#include "util/bytes.h"
#include "util/errors.h"

#include <map>
#include <set>
#include <tuple>

namespace {

// In a resource directory entry, this bit marks the name field as an offset to a string and the
// target field as an offset to a subdirectory.
constexpr uint32_t kHighBit = 0x80000000u;
// The writer's single section is placed at this RVA; every data entry it writes adds it to the
// data's offset within the section.
constexpr uint32_t kSectionRva = 0x1000;
constexpr uint32_t kSectionAlignment = 0x1000;
constexpr uint32_t kFileAlignment = 0x200;
// All the headers fit in one file-aligned block, and the section's raw data starts right after
// them.
constexpr uint32_t kHeadersSize = 0x200;
constexpr uint32_t kPeOffset = 0x80;

// Whether [off, off + len) lies inside a buffer of `size` bytes.
bool Inside(uint64_t off, uint64_t len, uint64_t size) {
    // Checking off <= size first lets len be compared with size - off, which cannot overflow; with
    // off 10, len 8 and size 16 this fails because 8 > 6.
    return off <= size && len <= size - off;
}

char16_t FoldAscii(char16_t c) {
    // Only a to z are raised to capitals; every other UTF-16 unit is compared as it is.
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}

} // namespace

// ---------------------------------------------------------------------------
// Identifiers

std::string TPeResourceId::Text() const {
    // A number is written as "#" + the number, the form FromText reads back as a number.
    if (IsNumber) return "#" + std::to_string(Number);
    std::string s;
    for (char16_t c : Name)
        s += c < 256 ? static_cast<char>(c) : '?';
    return s;
}

TPeResourceId TPeResourceId::FromText(std::string_view text) {
    TPeResourceId id;
    // At most five digits follow the '#', so v cannot overflow; "#65536" fails the 0xFFFF check
    // below and becomes a name.
    if (text.size() > 1 && text.size() <= 6 && text[0] == '#') {
        uint32_t v = 0;
        bool digits = true;
        for (char c : text.substr(1)) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            v = v * 10 + static_cast<uint32_t>(c - '0');
        }
        if (digits && v <= 0xFFFF) {
            id.IsNumber = true;
            id.Number = static_cast<uint16_t>(v);
            return id;
        }
    }
    // Any other text, including a "#" form that is not a number, is a name, with each byte widened
    // as a Latin-1 unit.
    for (char c : text)
        id.Name += static_cast<char16_t>(static_cast<unsigned char>(c));
    return id;
}

bool TPeResourceId::Matches(const TPeResourceId& other) const {
    // A number never matches a name; two names match when they have equal length and are equal
    // once ASCII letters are capitalised.
    if (IsNumber != other.IsNumber) return false;
    if (IsNumber) return Number == other.Number;
    if (Name.size() != other.Name.size()) return false;
    for (size_t i = 0; i < Name.size(); ++i)
        if (FoldAscii(Name[i]) != FoldAscii(other.Name[i])) return false;
    return true;
}

// ---------------------------------------------------------------------------
// Reader

bool TPeImage::Fail(const std::string& why) {
    // Clears every parsed result so that a failed image reads as invalid, with machine 0, no
    // sections and no resources; it returns false so callers can write return Fail(...).
    FValid = false;
    FIs64 = false;
    FMachine = 0;
    FError = why;
    FSections.clear();
    FResources = {};
    return false;
}

bool TPeImage::Parse(std::string_view bytes) {
    // Only a view is kept: the caller's bytes must stay alive as long as this image, because
    // MapRva and FindResource read them later.
    FBytes = bytes;
    FValid = false;
    FIs64 = false;
    FMachine = 0;
    FError.clear();
    FSections.clear();
    FResources = {};
    const uint64_t size = bytes.size();

    // 64 bytes is the DOS header, which holds the PE header's offset at 0x3C.
    if (size < 64 || bytes[0] != 'M' || bytes[1] != 'Z')
        return Fail("not an executable image (no MZ header)");
    const uint64_t pe = GetLE32(bytes, 0x3C);
    // 24 bytes: the four-byte signature plus the 20-byte COFF header that the next reads use.
    if (!Inside(pe, 24, size) || bytes.substr(pe, 4) != std::string_view("PE\0\0", 4))
        return Fail("no PE header");
    FMachine = GetLE16(bytes, pe + 4);
    const uint32_t sectionCount = GetLE16(bytes, pe + 6);
    const uint32_t optSize = GetLE16(bytes, pe + 20);
    const uint64_t opt = pe + 24;
    // The optional header must hold at least its two-byte magic, which is read next.
    if (!Inside(opt, optSize, size) || optSize < 2) return Fail("optional header truncated");

    const uint16_t magic = GetLE16(bytes, opt);
    uint64_t rvaCountAt, dirsAt;
    // PE32 (0x10B) and PE32+ (0x20B) place the directory count and the data directories at
    // different offsets, because PE32+ widens some earlier fields.
    if (magic == 0x10B) {
        rvaCountAt = 92, dirsAt = 96;
    } else if (magic == 0x20B) {
        rvaCountAt = 108, dirsAt = 112;
        FIs64 = true;
    } else {
        return Fail("unknown optional header kind");
    }

    const uint64_t sectionsAt = opt + optSize;
    // Each section header is 40 bytes; the product is taken in 64 bits.
    if (!Inside(sectionsAt, uint64_t(sectionCount) * 40, size)) return Fail("section table truncated");
    for (uint32_t i = 0; i < sectionCount; ++i) {
        uint64_t s = sectionsAt + uint64_t(i) * 40;
        // Reads the header's virtual address, virtual size, raw size and raw data pointer.
        Section sec{GetLE32(bytes, s + 12), GetLE32(bytes, s + 8), GetLE32(bytes, s + 16),
                    GetLE32(bytes, s + 20)};
        // A section with no raw data may carry any offset, so only sections that have data are
        // checked against the file size.
        if (sec.RawSize != 0 && !Inside(sec.RawOffset, sec.RawSize, size))
            return Fail("section data beyond the end of the file");
        FSections.push_back(sec);
    }

    // From here the image is valid: a missing resource directory still returns true, and only a
    // resource pointer that lands outside every section fails.
    FValid = true;
    // No resource directory entry: a valid image without resources.
    if (optSize < dirsAt + 3 * 8 || GetLE32(bytes, opt + rvaCountAt) < 3) return true;
    // Directory 2 begins 16 bytes into the data directories, and its first field is the RVA.
    const uint32_t rsrcRva = GetLE32(bytes, opt + dirsAt + 16);
    if (rsrcRva == 0) return true;
    for (const Section& sec : FSections) {
        uint32_t backed =
            sec.VirtualSize != 0 && sec.VirtualSize < sec.RawSize ? sec.VirtualSize : sec.RawSize;
        if (rsrcRva >= sec.VirtualAddress && uint64_t(rsrcRva) < uint64_t(sec.VirtualAddress) + backed) {
            uint32_t delta = rsrcRva - sec.VirtualAddress;
            // FResources runs from the directory to the end of the backed bytes, and every
            // resource-tree offset below is taken relative to its start.
            FResources = bytes.substr(uint64_t(sec.RawOffset) + delta, backed - delta);
            return true;
        }
    }
    return Fail("the resource directory lies outside every section");
}

std::optional<std::string_view> TPeImage::MapRva(uint32_t rva, uint32_t size) const {
    if (!FValid) return std::nullopt;
    for (const Section& sec : FSections) {
        uint32_t backed =
            sec.VirtualSize != 0 && sec.VirtualSize < sec.RawSize ? sec.VirtualSize : sec.RawSize;
        // The first section whose backed bytes wholly contain [rva, rva + size) is the one used.
        if (rva < sec.VirtualAddress) continue;
        uint64_t delta = rva - sec.VirtualAddress;
        if (!Inside(delta, size, backed)) continue;
        // A section without file data may carry any raw offset.
        if (size == 0) return std::string_view();
        return FBytes.substr(sec.RawOffset + delta, size);
    }
    return std::nullopt;
}

bool TPeImage::ReadDirectory(uint32_t offset, uint32_t& count, uint32_t& first) const {
    if (!Inside(offset, 16, FResources.size())) return false;
    // The header's two counts (named entries at 12, numbered ones at 14) are summed, and all the
    // entries must fit after the 16-byte header.
    count = uint32_t(GetLE16(FResources, offset + 12)) + GetLE16(FResources, offset + 14);
    first = offset + 16;
    return Inside(first, uint64_t(count) * 8, FResources.size());
}

bool TPeImage::ReadName(uint32_t offset, std::u16string& name) const {
    if (!Inside(offset, 2, FResources.size())) return false;
    // The length counts UTF-16 units, so the string takes 2 + 2 * len bytes.
    uint32_t len = GetLE16(FResources, offset);
    if (!Inside(uint64_t(offset) + 2, uint64_t(len) * 2, FResources.size())) return false;
    name.resize(len);
    for (uint32_t i = 0; i < len; ++i)
        name[i] = static_cast<char16_t>(GetLE16(FResources, offset + 2 + 2 * i));
    return true;
}

bool TPeImage::NameMatches(uint32_t offset, const std::u16string& name) const {
    // The length first: a look-up must not decode every long name it passes.
    if (!Inside(offset, 2, FResources.size()) || GetLE16(FResources, offset) != name.size()) return false;
    // The length has already been compared with the wanted name, so only that many units are
    // checked to lie within the tree.
    if (!Inside(uint64_t(offset) + 2, uint64_t(name.size()) * 2, FResources.size())) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (FoldAscii(static_cast<char16_t>(GetLE16(FResources, offset + 2 + 2 * i))) != FoldAscii(name[i]))
            return false;
    return true;
}

bool TPeImage::ReadEntry(uint32_t dirOffset, uint32_t index, TPeResourceId& id, uint32_t& target) const {
    // Entry i lies 16 + 8 * i bytes into its directory.
    uint64_t e = uint64_t(dirOffset) + 16 + uint64_t(index) * 8;
    if (!Inside(e, 8, FResources.size())) return false;
    uint32_t nameField = GetLE32(FResources, e);
    target = GetLE32(FResources, e + 4);
    id = TPeResourceId{};
    // With the high bit set, the name field is an offset to a counted string; otherwise its low 16
    // bits are the number.
    if (nameField & kHighBit) return ReadName(nameField & ~kHighBit, id.Name);
    id.IsNumber = true;
    id.Number = static_cast<uint16_t>(nameField & 0xFFFF);
    return true;
}

std::optional<std::string_view> TPeImage::ReadDataEntry(uint32_t offset, TPeResourceEntry* entry) const {
    if (!Inside(offset, 16, FResources.size())) return std::nullopt;
    // A data entry holds the data's RVA and size; the RVA is image-relative, so it is resolved
    // through the sections and not through FResources.
    uint32_t rva = GetLE32(FResources, offset), size = GetLE32(FResources, offset + 4);
    if (entry) entry->DataRva = rva, entry->Size = size;
    return MapRva(rva, size);
}

// With id null, picks language 0 when present, otherwise the first entry.
// Names are compared in place, never decoded.
bool TPeImage::FindInDirectory(uint32_t dirOffset, const TPeResourceId* id, uint32_t& target) const {
    uint32_t count, first;
    if (!ReadDirectory(dirOffset, count, first)) return false;
    bool found = false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t e = uint64_t(first) + uint64_t(i) * 8;
        const uint32_t nameField = GetLE32(FResources, e);
        const bool named = nameField & kHighBit;
        const bool languageZero = !named && (nameField & 0xFFFF) == 0;
        bool match;
        // With no id, the first entry is kept but the search goes on for language 0: languages
        // 1033 and 0 give 0's target, while 1033 and 1036 give 1033's.
        if (!id)
            match = !found || languageZero;
        else if (id->IsNumber)
            match = !named && (nameField & 0xFFFF) == id->Number;
        else
            match = named && NameMatches(nameField & ~kHighBit, id->Name);
        if (!match) continue;
        target = GetLE32(FResources, e + 4);
        found = true;
        // A requested id returns at its first match; a search with no id stops early only at
        // language 0.
        if (id || languageZero) return true;
    }
    return found;
}

std::optional<std::string_view> TPeImage::FindResource(const TPeResourceId& name,
                                                       const TPeResourceId& type) const {
    if (!FValid || FResources.empty()) return std::nullopt;
    uint32_t typeTarget, nameTarget, langTarget;
    // The type and name levels must lead to subdirectories (high bit set), and the language level
    // must lead to a data entry (high bit clear).
    if (!FindInDirectory(0, &type, typeTarget) || !(typeTarget & kHighBit)) return std::nullopt;
    const uint32_t typeDir = typeTarget & ~kHighBit;
    if (typeDir == 0) return std::nullopt; // points back at the root
    if (!FindInDirectory(typeDir, &name, nameTarget) || !(nameTarget & kHighBit)) return std::nullopt;
    const uint32_t nameDir = nameTarget & ~kHighBit;
    // A name directory that is the root or its own type's directory is rejected; any other cycle
    // still ends, because the walk goes exactly three levels deep.
    if (nameDir == 0 || nameDir == typeDir) return std::nullopt;
    if (!FindInDirectory(nameDir, nullptr, langTarget) || (langTarget & kHighBit)) return std::nullopt;
    return ReadDataEntry(langTarget, nullptr);
}

bool TPeImage::ListResources(std::vector<TPeResourceEntry>& entries) const {
    entries.clear();
    if (!FValid) return false;
    if (FResources.empty()) return true;
    // A directory reached twice means a loop or a shared subtree: damaged.
    std::set<uint32_t> seen{0};
    // Each directory entry takes 8 bytes of its own in a sound directory; more
    // entries than that means directories that overlap, which could describe
    // far more entries than memory holds.
    const uint64_t entryLimit = FResources.size() / 8;
    uint64_t entriesSeen = 0;
    // Each directory's count is added before its entries are walked, and the running total may not
    // exceed one entry per 8 bytes of the tree.
    auto withinLimit = [&](uint32_t count) { return (entriesSeen += count) <= entryLimit; };
    uint32_t typeCount, first;
    if (!ReadDirectory(0, typeCount, first) || !withinLimit(typeCount)) return false;
    for (uint32_t t = 0; t < typeCount; ++t) {
        // One entry is reused: Type is set once per type, Name is overwritten for each name,
        // Language and the data fields for each leaf, and a copy is pushed each time.
        TPeResourceEntry entry;
        uint32_t typeTarget;
        if (!ReadEntry(0, t, entry.Type, typeTarget) || !(typeTarget & kHighBit)) return false;
        uint32_t typeDir = typeTarget & ~kHighBit, nameCount;
        // Each subdirectory may be reached only once; the root is in the set from the start, so an
        // entry that points back to offset 0 fails.
        if (!seen.insert(typeDir).second || !ReadDirectory(typeDir, nameCount, first) ||
            !withinLimit(nameCount))
            return false;
        for (uint32_t n = 0; n < nameCount; ++n) {
            uint32_t nameTarget;
            if (!ReadEntry(typeDir, n, entry.Name, nameTarget) || !(nameTarget & kHighBit)) return false;
            uint32_t nameDir = nameTarget & ~kHighBit, langCount;
            if (!seen.insert(nameDir).second || !ReadDirectory(nameDir, langCount, first) ||
                !withinLimit(langCount))
                return false;
            for (uint32_t l = 0; l < langCount; ++l) {
                TPeResourceId lang;
                uint32_t dataOffset;
                if (!ReadEntry(nameDir, l, lang, dataOffset) || (dataOffset & kHighBit)) return false;
                entry.Language = lang.Number;
                // A data entry whose RVA maps into no section ends the listing with false; entries
                // then keeps what had been pushed up to that point.
                if (!ReadDataEntry(dataOffset, &entry)) return false;
                entries.push_back(entry);
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Writer

namespace {

uint32_t AlignUp(uint64_t v, uint32_t a) {
    // Rounds up to a multiple of a, so 0x201 aligned to 0x200 gives 0x400; the result is cut to 32
    // bits.
    return static_cast<uint32_t>((v + a - 1) / a * a);
}

// Windows looks named entries up by binary search over capital names, named
// entries first, then numbers ascending.
using TKey = std::tuple<bool, std::u16string, uint16_t>;

TKey KeyOf(const std::string& text, const char* what) {
    TPeResourceId id = TPeResourceId::FromText(text);
    // Numbers get true in the first slot so they sort after every name; "#2" gives {true, u"", 2},
    // and "bitmap" gives {false, u"BITMAP", 0}.
    if (id.IsNumber) return {true, u"", id.Number};
    if (id.Name.empty()) throw EHalvoraError(std::string("empty resource ") + what);
    // A counted name's length is a 16-bit field.
    if (id.Name.size() > 0xFFFF) throw EHalvoraError(std::string("resource ") + what + " too long");
    for (char16_t& c : id.Name) {
        // Only printable ASCII is accepted, so capitalising with FoldAscii gives the same key for
        // every spelling that differs only in case.
        if (c < 0x20 || c > 0x7E)
            throw EHalvoraError(std::string("resource ") + what + " \"" + text + "\" is not plain ASCII");
        c = FoldAscii(c);
    }
    return {false, id.Name, 0};
}

uint32_t PeChecksum(const std::string& image, size_t checksumAt) {
    uint64_t sum = 0;
    // Little-endian 16-bit words are summed with each carry folded back into the low 16 bits, and
    // the checksum field's two words are skipped.
    for (size_t i = 0; i + 1 < image.size(); i += 2) {
        if (i == checksumAt || i == checksumAt + 2) continue;
        sum += GetLE16(image, i);
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    // An odd last byte is added as a word of its own.
    if (image.size() % 2) sum += static_cast<unsigned char>(image.back());
    sum = (sum & 0xFFFF) + (sum >> 16);
    // A second fold is needed because the first can itself carry out of 16 bits.
    sum = (sum & 0xFFFF) + (sum >> 16);
    // The file length is added last, giving the PE checksum.
    return static_cast<uint32_t>(sum + image.size());
}

const unsigned char kDosStub[] = {0x0E, 0x1F, 0xBA, 0x0E, 0x00, 0xB4, 0x09,
                                  0xCD, 0x21, 0xB8, 0x01, 0x4C, 0xCD, 0x21};
const char kDosMessage[] = "This program cannot be run in DOS mode.\r\r\n$";

// The ".rsrc" section's bytes: the directories, names, data entries and data.
std::string BuildResourceSection(const std::vector<TPeResourceItem>& items) {
    // type -> name -> language -> data
    std::map<TKey, std::map<TKey, std::map<uint16_t, const std::string*>>> tree;
    for (const auto& item : items) {
        // The nested maps group items by type, then name, then language, and sort each level,
        // which is the order in which the directories are both laid out and written.
        auto& langs = tree[KeyOf(item.Type, "type")][KeyOf(item.Name, "name")];
        // A second item with the same type, name and language throws rather than replacing the
        // first; the map holds pointers into items, which must live until the call returns.
        if (!langs.emplace(item.Language, &item.Data).second)
            throw EHalvoraError("resource " + item.Type + "/" + item.Name + " given twice");
    }

    // Layout: directories, then name strings, then data entries, then data.
    uint64_t dirBytes = 16 + 8 * tree.size(), stringBytes = 0, leafCount = 0;
    // A numbered key takes no string space; a named key takes its 2-byte length plus 2 bytes per
    // unit.
    auto stringSize = [](const TKey& k) { return std::get<0>(k) ? 0 : 2 + 2 * std::get<1>(k).size(); };
    for (const auto& [type, names] : tree) {
        dirBytes += 16 + 8 * names.size();
        stringBytes += stringSize(type);
        for (const auto& [name, langs] : names) {
            dirBytes += 16 + 8 * langs.size();
            stringBytes += stringSize(name);
            leafCount += langs.size();
        }
    }
    const uint64_t stringsAt = dirBytes;
    // The 16-byte data entries start on an 8-byte boundary after the strings.
    const uint64_t leavesAt = AlignUp(stringsAt + stringBytes, 8);
    // Sized in the order the data is written (sorted), as the padding depends on it.
    uint64_t dataAt = leavesAt + 16 * leafCount, end = dataAt;
    for (const auto& [type, names] : tree)
        for (const auto& [name, langs] : names)
            for (const auto& [lang, data] : langs)
                end = AlignUp(end, 8) + data->size();
    // Capping the section at 1 GiB keeps every offset and RVA within 32 bits and clear of the high
    // bit used as a flag.
    if (end > 0x40000000) throw EHalvoraError("resources too large for one library");

    // The buffer is zero-filled, so padding and every directory field not written below stay 0.
    std::string rsrc(end, '\0');
    uint64_t nextDir = 0, nextString = stringsAt, nextLeaf = leavesAt, nextData = dataAt;
    // Space is handed out in the same order the sizing pass counted it: the root, then each type's
    // directory followed by that type's name directories.
    auto writeDir = [&](size_t count, uint64_t& at) {
        at = nextDir;
        nextDir += 16 + 8 * count;
    };
    // A number goes straight into the entry; a name is written to the string area, and the entry
    // holds its offset with the high bit set.
    auto writeName = [&](const TKey& k) -> uint32_t {
        if (std::get<0>(k)) return std::get<2>(k);
        const auto& s = std::get<1>(k);
        uint64_t at = nextString;
        PutLE16(rsrc, at, static_cast<uint32_t>(s.size()));
        for (size_t i = 0; i < s.size(); ++i)
            PutLE16(rsrc, at + 2 + 2 * i, s[i]);
        nextString += 2 + 2 * s.size();
        return static_cast<uint32_t>(at) | kHighBit;
    };
    // Fills the header's named and numbered counts; because named keys sort first, the named
    // entries come before the numbered ones in every directory, as the header's order requires.
    auto writeHeader = [&](uint64_t at, const auto& children) {
        uint32_t named = 0, ids = 0;
        for (const auto& child : children) {
            // Decided at compile time, because language maps have plain uint16_t keys, for which
            // std::get would not compile.
            if constexpr (std::is_same_v<std::decay_t<decltype(child.first)>, TKey>)
                (std::get<0>(child.first) ? ids : named)++;
            else
                ids++;
        }
        PutLE16(rsrc, at + 12, named);
        PutLE16(rsrc, at + 14, ids);
    };

    uint64_t root;
    writeDir(tree.size(), root);
    writeHeader(root, tree);
    uint64_t typeEntry = root + 16;
    for (const auto& [type, names] : tree) {
        uint64_t typeDir;
        writeDir(names.size(), typeDir);
        writeHeader(typeDir, names);
        PutLE32(rsrc, typeEntry, writeName(type));
        // The target is the subdirectory's offset within the section, with the high bit set to
        // mark a directory.
        PutLE32(rsrc, typeEntry + 4, static_cast<uint32_t>(typeDir) | kHighBit);
        typeEntry += 8;
        uint64_t nameEntry = typeDir + 16;
        for (const auto& [name, langs] : names) {
            uint64_t nameDir;
            writeDir(langs.size(), nameDir);
            writeHeader(nameDir, langs);
            PutLE32(rsrc, nameEntry, writeName(name));
            PutLE32(rsrc, nameEntry + 4, static_cast<uint32_t>(nameDir) | kHighBit);
            nameEntry += 8;
            uint64_t langEntry = nameDir + 16;
            for (const auto& [lang, data] : langs) {
                nextData = AlignUp(nextData, 8);
                // Writes over zero bytes already reserved, so the string's length is unchanged.
                rsrc.replace(nextData, data->size(), *data);
                PutLE32(rsrc, langEntry, lang);
                PutLE32(rsrc, langEntry + 4, static_cast<uint32_t>(nextLeaf));
                // The data entry holds an RVA, so the section's RVA is added to the data's offset
                // within the section.
                PutLE32(rsrc, nextLeaf, static_cast<uint32_t>(kSectionRva + nextData));
                PutLE32(rsrc, nextLeaf + 4, static_cast<uint32_t>(data->size()));
                nextData += data->size();
                nextLeaf += 16;
                langEntry += 8;
            }
        }
    }
    // nextData has followed the same aligned, sorted order as the sizing pass, so it ends where
    // end did.
    rsrc.resize(nextData);
    return rsrc;
}

// A resource-only i386 DLL image around the section.
std::string ResourceImage(const std::string& rsrc) {
    const uint32_t rsrcSize = static_cast<uint32_t>(rsrc.size());
    // The section's file size is padded to the file alignment; its virtual size below is the exact
    // size.
    const uint32_t rawSize = AlignUp(rsrcSize, kFileAlignment);
    std::string image(kHeadersSize + rawSize, '\0');

    // DOS header and stub
    image[0] = 'M', image[1] = 'Z';
    PutLE16(image, 0x02, 0x90), PutLE16(image, 0x04, 3), PutLE16(image, 0x08, 4);
    PutLE16(image, 0x0C, 0xFFFF), PutLE16(image, 0x10, 0xB8), PutLE16(image, 0x18, 0x40);
    // Points the loader at the PE signature at kPeOffset.
    PutLE32(image, 0x3C, kPeOffset);
    // The stub and its 43-byte message fill bytes 0x40 to 121, before the signature at 0x80.
    image.replace(0x40, sizeof kDosStub, reinterpret_cast<const char*>(kDosStub), sizeof kDosStub);
    image.replace(0x40 + sizeof kDosStub, sizeof kDosMessage - 1, kDosMessage);

    // COFF header: i386, one section, a DLL image
    const size_t pe = kPeOffset, opt = pe + 24, section = opt + 0xE0;
    image.replace(pe, 4, std::string_view("PE\0\0", 4));
    PutLE16(image, pe + 4, 0x014C);
    PutLE16(image, pe + 6, 1);
    PutLE16(image, pe + 20, 0xE0);
    PutLE16(image, pe + 22, 0x210E); // executable, no line numbers or symbols, 32-bit, DLL

    // Optional header (PE32)
    PutLE16(image, opt + 0, 0x10B);
    image[opt + 2] = 2, image[opt + 3] = 40;
    PutLE32(image, opt + 8, rawSize);      // initialised data
    PutLE32(image, opt + 20, kSectionRva); // base of code
    PutLE32(image, opt + 24, kSectionRva); // base of data
    PutLE32(image, opt + 28, 0x10000000);  // image base
    PutLE32(image, opt + 32, kSectionAlignment);
    PutLE32(image, opt + 36, kFileAlignment);
    PutLE16(image, opt + 40, 4); // operating system 4.0
    PutLE16(image, opt + 48, 4); // subsystem 4.0
    // The size of the image is the section's RVA plus its size rounded up to the section
    // alignment.
    PutLE32(image, opt + 56, kSectionRva + AlignUp(rsrcSize, kSectionAlignment));
    PutLE32(image, opt + 60, kHeadersSize);
    PutLE16(image, opt + 68, 2); // Windows GUI
    PutLE32(image, opt + 72, 0x100000), PutLE32(image, opt + 76, 0x1000);
    PutLE32(image, opt + 80, 0x100000), PutLE32(image, opt + 84, 0x1000);
    // All 16 data directories are declared, and only the resource directory (index 2) is filled.
    PutLE32(image, opt + 92, 16);
    PutLE32(image, opt + 96 + 2 * 8, kSectionRva);
    PutLE32(image, opt + 96 + 2 * 8 + 4, rsrcSize);

    // The one section
    image.replace(section, 5, ".rsrc");
    PutLE32(image, section + 8, rsrcSize);
    PutLE32(image, section + 12, kSectionRva);
    PutLE32(image, section + 16, rawSize);
    PutLE32(image, section + 20, kHeadersSize);
    PutLE32(image, section + 36, 0x40000040); // initialised data, readable

    image.replace(kHeadersSize, rsrc.size(), rsrc);
    // The checksum is computed last, over the finished image, while its own field still holds 0
    // and is skipped in any case.
    PutLE32(image, opt + 64, PeChecksum(image, opt + 64));
    return image;
}

} // namespace

std::string BuildResourceLibrary(const std::vector<TPeResourceItem>& items) {
    // The section is built first because the image's sizes depend on it; errors about keys,
    // duplicates or size are thrown from there.
    return ResourceImage(BuildResourceSection(items));
}
