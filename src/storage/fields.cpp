// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/fields.h"

std::string FieldText(std::string_view line, std::string_view startMarker, std::string_view endMarker) {
    return TextBetween(line, startMarker, endMarker);
}

// Every ">>" in the text after the start marker is removed, not only the closing one, and the
// value runs to the end of the line.
std::string LastFieldText(std::string_view line, std::string_view startMarker) {
    return RemoveAll(TextAfter(line, startMarker), ">>");
}

int32_t FieldNumber(std::string_view value, int32_t defaultValue) {
    return IsInteger(value) ? StrToInt(value) : defaultValue;
}

// For example, " true " and "True" give true, while "1", "yes" and an empty value give false.
bool FieldFlag(std::string_view value) {
    return SameText(Trim(value), "TRUE");
}

std::string MakeField(std::string_view tag, std::string_view value) {
    return "<<" + std::string(tag) + ":" + std::string(value) + ">>";
}

// An empty list gives an empty line and a single field gets no "|", so {"<<A:1>>", "<<B:2>>"}
// becomes "<<A:1>>|<<B:2>>".
std::string JoinFields(const TStringList& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) line += "|";
        line += fields[i];
    }
    return line;
}
