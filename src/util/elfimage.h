// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The signature of what an ELF program loads: the file bytes of its loadable
// segments. Removing symbols, debug information and comments (what a
// distribution's strip does) leaves it unchanged; any change to the code or
// data the program runs with changes it.
#include <string>

// The signature text (as FileSignature writes it) over the loadable segments,
// in program-header order, with the ELF header's section-table fields read as
// zero (strip rewrites them). Empty when the file cannot be read or is not a
// well-formed little-endian ELF file with at least one loadable segment.
std::string LoadedImageSignature(const std::string& fileName);
