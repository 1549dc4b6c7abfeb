// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prefs.h"

#include "platform/profile.h"
#include "platform/userdirs.h"
#include "util/fileutils.h"
#include "util/strutils.h"

#include <vector>

namespace {
const char* const kGeneral = "General";
const char* const kRemoteAudio = "RemoteAudio";
const char* const kColorScheme = "ColorScheme";
} // namespace

void MakeDefaultPrefs(THVPrefs& p) {
    p.StartUpTips = true;
    p.Maximise = false;
    p.NewsOnStart = true;
    p.ColorScheme = scBlue;
    p.ColorWordHL = scSilver;
    p.EnableRemoteAudio = false;
    p.RemoteAudioServer = kDefaultRemoteAudioServer;
    p.DiskCacheDir = UserCacheFolder() + "DiskCache";
    p.LimitLineLength = true;
    p.ShowArabic = false;
}

THVPrefs DefaultPrefs() {
    THVPrefs p;
    MakeDefaultPrefs(p);
    return p;
}

void RepairSettings(THVPrefs& prefs) {
    THVPrefs def = DefaultPrefs();
    if (Trim(prefs.RemoteAudioServer).empty()) prefs.RemoteAudioServer = def.RemoteAudioServer;
    if (Trim(prefs.DiskCacheDir).empty()) prefs.DiskCacheDir = def.DiskCacheDir;
}

THVPrefs& StoredPrefs() {
    static THVPrefs prefs = DefaultPrefs();
    return prefs;
}

std::string SettingsFileName() {
    return ConfigFolder() + "Halvora.ini";
}

namespace {

// The keys in the order they are read and written, with their texts.
std::vector<TIniValue> SettingsValues(const THVPrefs& p) {
    auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
    return {
        {kGeneral, "StartUpTips", flag(p.StartUpTips)},
        {kGeneral, "Maximise", flag(p.Maximise)},
        {kGeneral, "NewsOnStart", flag(p.NewsOnStart)},
        {kGeneral, "LimitLineLength", flag(p.LimitLineLength)},
        {kGeneral, "ShowArabic", flag(p.ShowArabic)},
        {kRemoteAudio, "RemoteAudioServer", p.RemoteAudioServer},
        {kRemoteAudio, "DiskCacheDir", p.DiskCacheDir},
        {kRemoteAudio, "EnableRemoteAudio", flag(p.EnableRemoteAudio)},
        {kColorScheme, "ColorScheme", std::to_string(p.ColorScheme)},
        {kColorScheme, "ColorWordHL", std::to_string(p.ColorWordHL)},
    };
}

// The settings as the file gave them (before repair) or as they were last
// saved: a save writes what differs from these, so it never puts back a
// value that another running copy has changed since.
std::vector<TIniValue>& FileValues() {
    static std::vector<TIniValue> values = SettingsValues(DefaultPrefs());
    return values;
}

} // namespace

void LoadSettings() {
    THVPrefs def = DefaultPrefs();
    TIniFile ini(SettingsFileName());
    THVPrefs s;
    s.StartUpTips = ini.ReadBool(kGeneral, "StartUpTips", def.StartUpTips);
    s.Maximise = ini.ReadBool(kGeneral, "Maximise", def.Maximise);
    s.NewsOnStart = ini.ReadBool(kGeneral, "NewsOnStart", def.NewsOnStart);
    s.LimitLineLength = ini.ReadBool(kGeneral, "LimitLineLength", def.LimitLineLength);
    s.ShowArabic = ini.ReadBool(kGeneral, "ShowArabic", def.ShowArabic);
    s.RemoteAudioServer = ini.ReadString(kRemoteAudio, "RemoteAudioServer", def.RemoteAudioServer);
    s.DiskCacheDir = ini.ReadString(kRemoteAudio, "DiskCacheDir", def.DiskCacheDir);
    s.EnableRemoteAudio = ini.ReadBool(kRemoteAudio, "EnableRemoteAudio", def.EnableRemoteAudio);
    s.ColorScheme = static_cast<uint8_t>(ini.ReadInteger(kColorScheme, "ColorScheme", def.ColorScheme));
    s.ColorWordHL = static_cast<uint8_t>(ini.ReadInteger(kColorScheme, "ColorWordHL", def.ColorWordHL));
    FileValues() = SettingsValues(s);
    RepairSettings(s);
    StoredPrefs() = s;
}

void SaveSettings() {
    CreateFolderPath(ConfigFolder());
    std::vector<TIniValue> values = SettingsValues(StoredPrefs());
    const std::vector<TIniValue>& before = FileValues();
    // A value left as it was is written only where the file lacks it.
    for (size_t i = 0; i < values.size(); ++i)
        values[i].OnlyIfMissing = values[i].Value == before[i].Value;
    TIniFile(SettingsFileName()).WriteValues(values); // a failed write leaves memory as it was
    FileValues() = values;
}

uint32_t HighlightColour(int colorWordHL) {
    static constexpr uint32_t kColours[] = {25600, 31097, 8222507, 10122318, 8466558, 8421504};
    return colorWordHL >= 0 && colorWordHL <= 5 ? kColours[colorWordHL] : 31097;
}
