// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands.h"

#include "storage/cipher.h"
#include "storage/modules.h"
#include "util/elfimage.h"
#include "util/fileutils.h"

#include <algorithm>
#include <cstdio>

namespace {

// A function-local static is built on first use. Registrations run from static objects in other
// files, and their construction order relative to a namespace-scope vector would be unspecified.
std::vector<TPackCommand>& Table() {
    static std::vector<TPackCommand> table;
    return table;
}

int Usage() {
    // Sorted on a copy by name, because the table's order follows the order in which the files'
    // statics are built; the usage text therefore lists commands alphabetically.
    std::vector<TPackCommand> sorted = Table();
    std::sort(sorted.begin(), sorted.end(),
              [](const TPackCommand& a, const TPackCommand& b) { return std::string(a.Name) < b.Name; });
    std::fputs("usage: halvora-pack COMMAND ARGS...\n", stderr);
    for (const auto& c : sorted)
        std::fprintf(stderr, "  %-44s %s\n", c.Synopsis, c.Help);
    return 2;
}

int RunSignature(const std::vector<std::string>& args) {
    // The optional second argument is the offset, parsed like a key; without it the signature
    // starts at 0.
    int32_t offset = args.size() == 2 ? ParsePackKey(args[1]) : 0;
    // Existence is tested first, so a missing file and an unreadable one give different messages.
    if (FileByteCount(args[0]) < 0) throw EPackError("no such file: " + args[0]);
    std::string sig = FileSignature(args[0], offset);
    if (sig.empty()) throw EPackError("cannot read " + args[0]);
    std::printf("%s\n", sig.c_str());
    return 0;
}

// What the program's self-check compares: the segments it loads, so that the
// signature holds for the program stripped as well.
int RunImageSignature(const std::vector<std::string>& args) {
    // An empty result means the file could not be read as an ELF program.
    std::string sig = LoadedImageSignature(args[0]);
    if (sig.empty()) throw EPackError("not a readable ELF program: " + args[0]);
    std::printf("%s\n", sig.c_str());
    return 0;
}

int RunEncipher(const std::vector<std::string>& args) {
    // The key comes first and the text second, matching the synopsis.
    std::printf("%s\n", EncipherText(args[1], ParsePackKey(args[0])).c_str());
    return 0;
}

int RunDecipher(const std::vector<std::string>& args) {
    std::printf("%s\n", DecipherText(args[1], ParsePackKey(args[0])).c_str());
    return 0;
}

// Each registration object adds its command to the table while statics are initialised, before
// main runs.
const TPackCommandRegistration kSignature{
    {"signature", "signature FILE [OFFSET]", "print the file's signature", 1, 2, RunSignature}};
const TPackCommandRegistration kImageSignature{{"image-signature", "image-signature PROGRAM",
                                                "print the signature of a program's loaded segments", 1, 1,
                                                RunImageSignature}};
const TPackCommandRegistration kEncipher{
    {"encipher", "encipher KEY TEXT", "print TEXT enciphered under KEY", 2, 2, RunEncipher}};
const TPackCommandRegistration kDecipher{
    {"decipher", "decipher KEY TEXT", "print TEXT deciphered under KEY", 2, 2, RunDecipher}};

} // namespace

void RegisterPackCommand(const TPackCommand& command) {
    Table().push_back(command);
}

int RunPackCommand(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    for (const auto& c : Table()) {
        // Commands are matched by exact name in table order, and the first match runs.
        if (args[0] != c.Name) continue;
        // n counts the arguments after the name: "signature a.bin 12" gives n = 2, within 1..2.
        size_t n = args.size() - 1;
        if (n < c.MinArgs || n > c.MaxArgs) {
            std::fprintf(stderr, "usage: halvora-pack %s\n", c.Synopsis);
            return 2;
        }
        // The command gets only the arguments after its name, and whatever it throws passes to the
        // caller.
        return c.Run(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    std::fprintf(stderr, "halvora-pack: unknown command \"%s\"\n", args[0].c_str());
    return Usage();
}

int32_t ParsePackKey(const std::string& text) {
    int32_t key;
    // Text that is not a whole number raises EPackError naming that text.
    if (!TryStrToInt(text, key)) throw EPackError("not a number: " + text);
    return key;
}

TStringList ReadPlainLines(const std::string& fileName) {
    TStringList lines;
    if (!ReadFileLines(fileName, lines)) throw EPackError("cannot read " + fileName);
    return lines;
}

void PrintLines(const TStringList& lines) {
    for (const auto& l : lines) {
        // Each line is written by its size with fwrite, so a line holding NUL bytes comes out
        // whole.
        std::fwrite(l.data(), 1, l.size(), stdout);
        std::fputc('\n', stdout);
    }
}
