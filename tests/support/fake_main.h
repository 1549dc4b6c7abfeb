// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window for tests of the windows around it: it records what they ask
// of it. TScopedMainForm makes it the application's main window for a scope.
#include "app/appbase.h"
#include "app/prefs.h"

#include <string>
#include <vector>

// Each override records its call in a public member and returns nothing real, so a test acts on a
// window and then compares those members. StoryModule hands back whatever a test stored in
// Stories, which is nullptr until set.
struct TFakeMain : TfrmMainBase {
    // One navigation request: SelectProphet stores Index 0. The defaulted == lets a test compare a
    // whole GoTos vector in one EXPECT_EQ.
    struct TGoTo {
        char Kind; // 'p' prophet, 's' sub-topic, 'e' excerpt
        int32_t Prophet;
        int32_t Index;
        bool operator==(const TGoTo&) const = default;
    };
    std::vector<std::string> Links;
    std::vector<int> BusyStates;
    std::vector<THVPrefs> Applied;
    std::vector<TGoTo> GoTos;
    TProphetsHelper* Stories = nullptr;
    int BroughtToFront = 0;
    int Size = 0;

    void HandleLink(const std::string& link) override { Links.push_back(link); }
    void SetBusyState(uint8_t state) override { BusyStates.push_back(state); }
    void SelectProphet(int32_t prophet) override { GoTos.push_back({'p', prophet, 0}); }
    void GoToSubTopic(int32_t prophet, int32_t n) override { GoTos.push_back({'s', prophet, n}); }
    void GoToExcerpt(int32_t prophet, int32_t n) override { GoTos.push_back({'e', prophet, n}); }
    void ApplySettings(const THVPrefs& r) override { Applied.push_back(r); }
    TProphetsHelper* StoryModule() override { return Stories; }
    void BringToFront() override { ++BroughtToFront; }
    int TextSize() const override { return Size; }
    // A step of 0 resets the size to 0 and any other step adds to it: from 0, steps +2 and -1 give
    // 1, then 0 gives 0.
    void ChangeTextSize(int step) override { Size = step == 0 ? 0 : Size + step; }
};

class TScopedMainForm {
public:
    // Saves the current AppfrmMain, installs the given one, and puts the saved one back on
    // destruction, so nested scopes unwind in reverse order. Copying is deleted so the restore
    // runs once.
    explicit TScopedMainForm(TfrmMainBase* main) : FOld(AppfrmMain) { AppfrmMain = main; }
    ~TScopedMainForm() { AppfrmMain = FOld; }
    TScopedMainForm(const TScopedMainForm&) = delete;
    TScopedMainForm& operator=(const TScopedMainForm&) = delete;

private:
    TfrmMainBase* FOld;
};

class TScopedBookmarksForm {
public:
    // Same pattern for AppfrmBookmarks; passing nullptr clears the global for the scope.
    explicit TScopedBookmarksForm(TfrmBookmarksBase* form) : FOld(AppfrmBookmarks) { AppfrmBookmarks = form; }
    ~TScopedBookmarksForm() { AppfrmBookmarks = FOld; }
    TScopedBookmarksForm(const TScopedBookmarksForm&) = delete;
    TScopedBookmarksForm& operator=(const TScopedBookmarksForm&) = delete;

private:
    TfrmBookmarksBase* FOld;
};
