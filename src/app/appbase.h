// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three base window classes through which lower layers reach the main,
// start-up and bookmarks windows, and the application-wide references to them.
// They carry no toolkit type: the windows derive from their Qt class and from
// one of these.
#include <cstdint>
#include <string>

class TProphetsHelper;
struct THVPrefs;

class TfrmMainBase {
public:
    virtual ~TfrmMainBase() = default;
    virtual void HandleLink(const std::string& link) = 0;
    virtual void SetBusyState(uint8_t state) = 0;
    // Shows a prophet's story; a sub-topic or an excerpt of it, by index.
    virtual void SelectProphet(int32_t prophet) = 0;
    virtual void GoToSubTopic(int32_t prophet, int32_t n) = 0;
    virtual void GoToExcerpt(int32_t prophet, int32_t n) = 0;
    // Makes the record the applied settings and redraws what they change.
    virtual void ApplySettings(const THVPrefs& r) = 0;
    // The story module, for names and places; null before it exists.
    virtual TProphetsHelper* StoryModule() = 0;
    // Brings the main window to the front, restored if minimised.
    virtual void BringToFront() = 0;
    // The text size of every reading view, in steps from normal. A step of
    // +1 or -1 makes it larger or smaller, 0 normal.
    virtual int TextSize() const = 0;
    virtual void ChangeTextSize(int step) = 0;
};

class TfrmInitBase {
public:
    virtual ~TfrmInitBase() = default;
    virtual void SetProgressMax(int32_t count) = 0;
    virtual void SetProgress(int32_t position) = 0;
};

class TfrmBookmarksBase {
public:
    virtual ~TfrmBookmarksBase() = default;
    virtual void AddGlossaryTermBookmark(const std::string& term) = 0;
};

// Empty until the main window's creation fills them; check before use.
extern TfrmMainBase* AppfrmMain;
extern TfrmInitBase* AppfrmInit;
extern TfrmBookmarksBase* AppfrmBookmarks;

// Application information, set by the main window's creation.
inline constexpr const char* kAppName = "Halvora";
inline constexpr const char* kAppVersion = "1.5";
