// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/readingstate.h"

#include "app/prefs.h"
#include "platform/profile.h"
#include "platform/userdirs.h"
#include "util/fileutils.h"

#include <algorithm>

namespace {
// The section name that both functions use. A save is read back by the next load only while both
// use this same name.
const char* const kReading = "Reading";
}

// Starts from the struct's defaults, so each key the file lacks keeps its default value.
THVReadingState LoadReadingState() {
    THVReadingState s;
    TIniFile ini(SettingsFileName());
    int zoom = ini.ReadInteger(kReading, "Zoom", 0);
    // An out-of-range zoom is reset, not clamped. For example, 12 in the file reads as 0, not as
    // kMaxZoom 10.
    s.Zoom = zoom < kMinZoom || zoom > kMaxZoom ? 0 : zoom;
    s.LastPage = ini.ReadString(kReading, "LastPage", "");
    s.Window = ini.ReadString(kReading, "Window", "");
    s.Maximised = ini.ReadBool(kReading, "Maximised", false);
    s.Splitters = ini.ReadString(kReading, "Splitters", "");
    return s;
}

void SaveReadingState(const THVReadingState& state) {
    // The configuration folder is created first, so that the first save can create the file inside
    // it.
    CreateFolderPath(ConfigFolder());
    // One write, and none when the file holds these already (an exit that changed nothing).
    TIniFile(SettingsFileName())
        .WriteValues({{kReading, "Zoom", std::to_string(std::clamp(state.Zoom, kMinZoom, kMaxZoom))},
                      {kReading, "LastPage", state.LastPage},
                      {kReading, "Window", state.Window},
                      {kReading, "Maximised", state.Maximised ? "1" : "0"},
                      {kReading, "Splitters", state.Splitters}});
}
