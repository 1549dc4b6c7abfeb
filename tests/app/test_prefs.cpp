// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prefs.h"
#include "app/readingstate.h"
#include "platform/profile.h"
#include "platform/userdirs.h"
#include "support/child_process.h"
#include "support/scoped.h"
#include "util/errors.h"
#include "util/fileutils.h"
#include "util/strutils.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

bool StartsText(std::string_view prefix, std::string_view line) {
    return line.size() >= prefix.size() && SameText(line.substr(0, prefix.size()), prefix);
}

// Counts occurrences without overlap, each search resuming after the previous match.
int CountText(const std::string& text, const std::string& sub) {
    int n = 0;
    for (size_t at = text.find(sub); at != std::string::npos; at = text.find(sub, at + sub.size()))
        ++n;
    return n;
}

// home_ is declared after xdg_ so that it is initialised from the scoped home only once that home
// exists; each test gets a fresh settings folder there.
class PrefsTest : public ::testing::Test {
protected:
    // Writes the text byte for byte to the settings file, so each test controls line ends and
    // letter case exactly.
    void WriteIni(const std::string& text) { std::ofstream(SettingsFileName()) << text; }
    TScopedXdgHome xdg_;
    const std::string home_ = xdg_.Path();
};

TEST_F(PrefsTest, MissingFileGivesRepairedDefaults) {
    // The scheme is set to 0 first so the checks show that the load replaces memory with the
    // defaults even when there is no file.
    StoredPrefs().ColorScheme = 0;
    LoadSettings();
    const THVPrefs& p = StoredPrefs();
    EXPECT_TRUE(p.StartUpTips);
    EXPECT_FALSE(p.Maximise);
    EXPECT_TRUE(p.NewsOnStart);
    EXPECT_EQ(p.ColorScheme, scBlue);
    EXPECT_EQ(p.ColorWordHL, scSilver);
    EXPECT_FALSE(p.EnableRemoteAudio);
    EXPECT_EQ(p.RemoteAudioServer, "localhost:8020");
    EXPECT_EQ(p.DiskCacheDir, home_ + "/cache/Halvora/DiskCache");
    EXPECT_TRUE(p.LimitLineLength);
    EXPECT_FALSE(p.ShowArabic);
}

TEST_F(PrefsTest, DisplayOptionsAreKeptInGeneral) {
    StoredPrefs() = DefaultPrefs();
    StoredPrefs().LimitLineLength = false;
    StoredPrefs().ShowArabic = true;
    // The first save writes both options into [General]; the second, after ShowArabic is turned
    // back off, must write "0" instead of leaving the earlier "1".
    SaveSettings();
    TIniFile ini(SettingsFileName());
    EXPECT_FALSE(ini.ReadBool("General", "LimitLineLength", true));
    EXPECT_EQ(ini.ReadString("General", "ShowArabic", ""), "1");
    StoredPrefs() = DefaultPrefs();
    LoadSettings();
    EXPECT_FALSE(StoredPrefs().LimitLineLength);
    EXPECT_TRUE(StoredPrefs().ShowArabic);
    // Turned off again, the key says so (a save writes what changed).
    StoredPrefs().ShowArabic = false;
    SaveSettings();
    EXPECT_EQ(TIniFile(SettingsFileName()).ReadString("General", "ShowArabic", ""), "0");
}

TEST_F(PrefsTest, ReadsNumbersLikeTheProfileFunctions) {
    // The sections and keys are written in lower case here, and a blank server and a quoted blank
    // folder both fall back to their defaults; "yes" is no number, so the default stays.
    WriteIni("[general]\r\nStartUpTips=yes\r\nmaximise=2\r\nNewsOnStart=0x0\r\n"
             "[ColorScheme]\r\nColorScheme=258\r\nColorWordHL=0x4\r\n"
             "[RemoteAudio]\r\nRemoteAudioServer=   \r\nDiskCacheDir=\"   \"\r\nEnableRemoteAudio=1\r\n");
    LoadSettings();
    const THVPrefs& p = StoredPrefs();
    EXPECT_TRUE(p.StartUpTips);  // a word keeps the default
    EXPECT_TRUE(p.Maximise);     // any non-zero number
    EXPECT_FALSE(p.NewsOnStart); // hexadecimal zero
    EXPECT_EQ(p.ColorScheme, scAqua);
    EXPECT_EQ(p.ColorWordHL, scPurple);
    EXPECT_TRUE(p.EnableRemoteAudio);
    EXPECT_EQ(p.RemoteAudioServer, "localhost:8020");
    EXPECT_EQ(p.DiskCacheDir, home_ + "/cache/Halvora/DiskCache");
}

TEST_F(PrefsTest, TextsStayAsReadAndAreCutAt2047) {
    std::string longText(3000, 'x');
    // The quotes around the server are removed but the spaces inside them stay; the 3000-character
    // folder is cut to 2047 characters.
    WriteIni("[RemoteAudio]\nRemoteAudioServer=\" host \"\nDiskCacheDir=" + longText + "\n");
    LoadSettings();
    EXPECT_EQ(StoredPrefs().RemoteAudioServer, " host ");
    EXPECT_EQ(StoredPrefs().DiskCacheDir, std::string(2047, 'x'));
}

TEST_F(PrefsTest, SaveRoundTripsAndKeepsOtherLines) {
    // Sections and keys in other letter cases are the same sections and keys.
    WriteIni("; my notes\r\n[Other]\r\nkey=value\r\n[general]\r\nExtra=1\r\nMAXIMISE=0\r\n"
             "[REMOTEAUDIO]\r\nremoteaudioserver=old\r\n");
    LoadSettings();
    StoredPrefs().Maximise = true;
    StoredPrefs().ColorScheme = 7; // out of range stays as it is
    StoredPrefs().RemoteAudioServer = " spaced ";
    SaveSettings();
    THVPrefs saved = StoredPrefs();
    StoredPrefs() = DefaultPrefs();
    LoadSettings();
    // The file read back equals the saved memory, and the unknown section, the extra key and the
    // leading comment line survive the save.
    EXPECT_EQ(StoredPrefs(), saved);
    TIniFile ini(SettingsFileName());
    EXPECT_EQ(ini.ReadString("other", "KEY", ""), "value");
    EXPECT_EQ(ini.ReadString("General", "Extra", ""), "1");
    std::ifstream in(SettingsFileName());
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "; my notes\r");
    std::string line;
    int general = 0, remote = 0, maximise = 0, server = 0;
    // Each section and key appears once, so the save replaced the existing lower- and upper-case
    // entries instead of adding new ones beside them.
    while (std::getline(in, line)) {
        general += SameText(Trim(line), "[General]");
        remote += SameText(Trim(line), "[RemoteAudio]");
        maximise += StartsText("maximise=", line);
        server += StartsText("remoteaudioserver=", line);
    }
    EXPECT_EQ(general, 1);
    EXPECT_EQ(remote, 1);
    EXPECT_EQ(maximise, 1);
    EXPECT_EQ(server, 1);
}

TEST_F(PrefsTest, LineBreaksNeverBreakTheFile) {
    StoredPrefs() = DefaultPrefs();
    SaveSettings();
    TIniFile ini(SettingsFileName());
    // What was typed before the break is kept; nothing after it reaches the file.
    const std::pair<std::string, std::string> cases[] = {
        {"host\n[General]\nStartUpTips=0", "host"},
        {"host\r\nNewsOnStart=0", "host"},
        {"a\rb", "a"},
        {"\nonly after", ""},
        {"plain", "plain"},
    };
    // Each value is written straight through the ini object, and the other [General] keys must
    // keep their saved values every time; the text after a break must never turn into keys of its
    // own.
    for (const auto& [value, kept] : cases) {
        ini.WriteString("RemoteAudio", "RemoteAudioServer", value);
        EXPECT_EQ(ini.ReadString("RemoteAudio", "RemoteAudioServer", "?"), kept) << value;
        EXPECT_TRUE(ini.ReadBool("General", "StartUpTips", false)) << value;
        EXPECT_TRUE(ini.ReadBool("General", "NewsOnStart", false)) << value;
    }
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(SettingsFileName(), bytes));
    // One [General] header and one StartUpTips key in the raw bytes show that no injected line
    // reached the file.
    EXPECT_EQ(CountText(bytes, "[General]"), 1);
    EXPECT_EQ(CountText(bytes, "StartUpTips"), 1);
}

TEST_F(PrefsTest, WritesThroughASymlinkKeepingTheMode) {
    // As a dotfile manager sets it up: the settings file links to a kept copy.
    fs::create_directories(home_ + "/dotfiles");
    std::string target = home_ + "/dotfiles/Halvora.ini";
    std::ofstream(target) << "[General]\r\nMaximise=0\r\n";
    chmod(target.c_str(), 0600);
    // The link is relative, so it is resolved from the settings folder. After the save it must
    // still be a link, and its target must hold the new value with mode 0600 unchanged.
    fs::create_symlink("../dotfiles/Halvora.ini", SettingsFileName());
    StoredPrefs() = DefaultPrefs();
    StoredPrefs().Maximise = true;
    SaveSettings();
    EXPECT_TRUE(fs::is_symlink(SettingsFileName()));
    TIniFile ini(target);
    EXPECT_TRUE(ini.ReadBool("General", "Maximise", false));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(PrefsTest, ReadOnlyFileIsNotReplaced) {
    WriteIni("[General]\r\nMaximise=0\r\n");
    // A 0444 file must make the save raise; the old content and the read-only mode must both stay.
    chmod(SettingsFileName().c_str(), 0444);
    StoredPrefs() = DefaultPrefs();
    StoredPrefs().Maximise = true;
    try {
        SaveSettings();
        FAIL() << "no error";
    } catch (const EIniFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + SettingsFileName());
    }
    TIniFile ini(SettingsFileName());
    EXPECT_FALSE(ini.ReadBool("General", "Maximise", true));
    EXPECT_EQ(fs::status(SettingsFileName()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(PrefsTest, DefaultsAreWrittenInFull) {
    StoredPrefs() = DefaultPrefs();
    SaveSettings();
    TIniFile ini(SettingsFileName());
    EXPECT_EQ(ini.ReadString("RemoteAudio", "RemoteAudioServer", ""), "localhost:8020");
    EXPECT_EQ(ini.ReadString("RemoteAudio", "DiskCacheDir", ""), DefaultPrefs().DiskCacheDir);
    EXPECT_EQ(ini.ReadString("ColorScheme", "ColorScheme", ""), "3");
    EXPECT_EQ(ini.ReadString("General", "StartUpTips", ""), "1");
}

TEST_F(PrefsTest, FailedWriteRaisesAndKeepsMemory) {
    // A folder in the file's place makes the write fail for every user, root included.
    fs::create_directories(SettingsFileName());
    StoredPrefs() = DefaultPrefs();
    StoredPrefs().Maximise = true;
    THVPrefs before = StoredPrefs();
    try {
        SaveSettings();
        FAIL() << "no error";
    } catch (const EIniFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + SettingsFileName());
    }
    EXPECT_EQ(StoredPrefs(), before);
    EXPECT_TRUE(fs::is_directory(SettingsFileName())); // nothing half-written in its place
    fs::remove_all(SettingsFileName());
}

// A full disk: the write stops part-way. The file the reader had stays whole
// and no temporary file is left beside it.
TEST_F(PrefsTest, FullDiskKeepsThePreviousFile) {
    // The previous file is over 100 bytes, so the size limit set below stops the new write before
    // it is complete.
    const std::string previous = "; " + std::string(200, 'c') + "\r\n[General]\r\nMaximise=1\r\n";
    WriteIni(previous);
    StoredPrefs() = DefaultPrefs();

    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 100; // files grow no further than this, as on a full disk
    // SIGXFSZ is ignored so that going past the limit fails the write with an error instead of
    // ending the test process; the limit and the handler are restored right after the save.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(SaveSettings(), EIniFileError);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    std::ifstream in(SettingsFileName(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), previous);
    int files = 0;
    // Files ending in .lock are skipped, so only the settings file itself should be left in the
    // folder, with no temporary file beside it.
    for (const auto& e : fs::directory_iterator(home_ + "/config"))
        files += e.path().extension() != ".lock";
    EXPECT_EQ(files, 1);
}

// Two copies of the program saving at the same time, each a setting of its
// own: neither undoes the other's.
TEST_F(PrefsTest, TwoProcessesSavingDifferentKeysKeepBoth) {
    // Each function loads once and then saves 200 times, changing only its own setting before each
    // save, and the two functions run together.
    auto saves = [](const std::function<void(int)>& change) {
        return [change] {
            LoadSettings();
            for (int i = 0; i < 200; ++i) {
                change(i);
                SaveSettings();
            }
        };
    };
    ASSERT_TRUE(RunTogether({saves([](int i) { StoredPrefs().ColorScheme = uint8_t(i % 6); }),
                             saves([](int i) { StoredPrefs().Maximise = i % 2 == 1; })}));
    StoredPrefs() = DefaultPrefs();
    LoadSettings();
    // The last values written are 199 % 6, which is 1, and Maximise from i = 199, which is odd;
    // every other setting must still have its default.
    EXPECT_EQ(StoredPrefs().ColorScheme, 199 % 6);
    EXPECT_TRUE(StoredPrefs().Maximise);
    THVPrefs others = DefaultPrefs();
    others.ColorScheme = StoredPrefs().ColorScheme;
    others.Maximise = true;
    EXPECT_EQ(StoredPrefs(), others);
}

// The settings file is replaced once by a save, whatever it changes, and not
// at all when nothing changed (the reading state saved at exit included).
TEST_F(PrefsTest, ASaveWritesTheFileOnceAndOnlyWhenSomethingChanged) {
    // The non-blocking descriptor makes read return -1 once no events are left, which ends the
    // loop in replaced.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // Both halves of each rename: the kernel would merge a run of identical events.
    ASSERT_GE(inotify_add_watch(watch, (home_ + "/config").c_str(), IN_MOVED_FROM | IN_MOVED_TO), 0);
    auto replaced = [&] {
        int n = 0;
        alignas(inotify_event) char buf[4096];
        for (ssize_t got; (got = read(watch, buf, sizeof buf)) > 0;)
            for (char* p = buf; p < buf + got;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                // Only renames onto Halvora.ini count, so each count is the number of times the
                // file was replaced since the previous call.
                n += (e->mask & IN_MOVED_TO) && e->len > 0 && std::string(e->name) == "Halvora.ini";
                p += sizeof(inotify_event) + e->len;
            }
        return n;
    };
    LoadSettings();
    StoredPrefs().StartUpTips = false;
    StoredPrefs().ColorScheme = scGold;
    StoredPrefs().RemoteAudioServer = "example.org";
    SaveSettings();
    EXPECT_EQ(replaced(), 1);
    // The unchanged settings save must not rename the file, so the single rename counted next
    // comes from the reading state with its new zoom, which goes into the same file.
    SaveSettings();
    THVReadingState state;
    state.Zoom = 2;
    SaveReadingState(state);
    EXPECT_EQ(replaced(), 1); // the zoom, not the unchanged settings
    // Saving the state just loaded and the settings just loaded changes nothing, so no rename is
    // expected.
    SaveReadingState(LoadReadingState());
    LoadSettings();
    SaveSettings();
    EXPECT_EQ(replaced(), 0);
    StoredPrefs().Maximise = true;
    SaveSettings();
    EXPECT_EQ(replaced(), 1);
    close(watch);
}

// A pipe, a device or a folder named "Halvora.ini" gives the defaults at once.
TEST_F(PrefsTest, ASettingsFileThatIsNoFileGivesTheDefaultsAtOnce) {
    const std::string name = SettingsFileName();
    // A FIFO, a link to /dev/zero and a folder each take the place of the settings file in turn;
    // remove_all clears the previous one before each is made.
    const std::function<void()> makers[] = {
        [&] { ASSERT_EQ(mkfifo(name.c_str(), 0600), 0); },
        [&] { fs::create_symlink("/dev/zero", name); },
        [&] { fs::create_directories(name); },
    };
    for (const auto& make : makers) {
        fs::remove_all(name);
        make();
        bool defaults = false;
        // ReturnsWithin is given 3000 and a load that reports whether both the prefs and the
        // reading state equal their defaults; that report is placed in defaults, and the streamed
        // message names the file type when the call fails.
        ASSERT_TRUE(ReturnsWithin(
            3000,
            [] {
                StoredPrefs().ColorScheme = 0;
                LoadSettings();
                return StoredPrefs() == DefaultPrefs() && LoadReadingState() == THVReadingState{};
            },
            defaults))
            << "start-up hangs on file type " << int(fs::status(name).type());
        EXPECT_TRUE(defaults);
    }
    fs::remove_all(name);
}

} // namespace
