// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An INI file with the Windows profile semantics: sections and keys compared
// without regard to ASCII case, every other line kept when a key is written,
// values read up to 2047 characters. The file is read once. A write takes the
// file's lock, changes the file as it is at that moment (another running copy
// may have changed other keys) and replaces it through a temporary file, once
// for all its values and not at all when they are stored already.
#include "util/strutils.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A value to write. OnlyIfMissing: written only when the file lacks the key
// (a value the caller did not change, which another copy may have).
struct TIniValue {
    std::string Section, Key, Value;
    bool OnlyIfMissing = false;
};

class TIniFile {
public:
    explicit TIniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }

    bool ValueExists(const std::string& section, const std::string& key) const;
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // Decimal, or hexadecimal after "0x"/"0X"; anything else gives the default.
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    // Raises EIniFileError "Unable to write to <file>" when the file cannot or may
    // not be written. A value is kept up to its first line break.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int32_t value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    // Writes every value in one replacement of the file; false when every
    // one was stored already and nothing was written.
    bool WriteValues(const std::vector<TIniValue>& values);

    static constexpr size_t kMaxValue = 2047;

private:
    bool Lookup(const std::string& section, const std::string& key, std::string& value) const;
    std::string fileName_;
    mutable std::optional<TStringList> lines_; // the file as last read or written
};
