#include "app/readingstate.h"

#include "app/prefs.h"
#include "platform/profile.h"
#include "platform/userdirs.h"
#include "util/fileutils.h"

#include <algorithm>

namespace {
const char* const kReading = "Reading";
}

THVReadingState LoadReadingState() {
    THVReadingState s;
    TIniFile ini(SettingsFileName());
    int zoom = ini.ReadInteger(kReading, "Zoom", 0);
    s.Zoom = zoom < kMinZoom || zoom > kMaxZoom ? 0 : zoom;
    s.LastPage = ini.ReadString(kReading, "LastPage", "");
    s.Window = ini.ReadString(kReading, "Window", "");
    s.Maximised = ini.ReadBool(kReading, "Maximised", false);
    s.Splitters = ini.ReadString(kReading, "Splitters", "");
    return s;
}

void SaveReadingState(const THVReadingState& state) {
    CreateFolderPath(ConfigFolder());
    TIniFile ini(SettingsFileName());
    ini.WriteInteger(kReading, "Zoom", std::clamp(state.Zoom, kMinZoom, kMaxZoom));
    ini.WriteString(kReading, "LastPage", state.LastPage);
    ini.WriteString(kReading, "Window", state.Window);
    ini.WriteBool(kReading, "Maximised", state.Maximised);
    ini.WriteString(kReading, "Splitters", state.Splitters);
}
