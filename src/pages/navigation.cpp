// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/navigation.h"

TVrnNavPointer::TVrnNavPointer(int32_t count) : FCount(count) {
    // Position starts at -1 (none), so both buttons start disabled whatever the count.
    UpdateState();
}

void TVrnNavPointer::SetButtons(TNavButton back, TNavButton forward) {
    FBackButton = std::move(back);
    FForwardButton = std::move(forward);
    UpdateState();
}

void TVrnNavPointer::UpdateState() {
    // -1 disables both; with count 3, position 0 enables only forward and position 2 only back.
    FGoBackEnabled = FPosition != 0 && FPosition != -1;
    FGoForwardEnabled = FPosition != FCount - 1 && FPosition != -1;
    // Buttons are told on every update, changed or not.
    if (FBackButton) FBackButton(FGoBackEnabled);
    if (FForwardButton) FForwardButton(FGoForwardEnabled);
}

void TVrnNavPointer::SetPosition(int32_t index) {
    if (index < 0 || index >= FCount) throw EListError("Pointer Index out of bounds!");
    FPosition = index;
    UpdateState();
    // OnChange fires after the buttons are updated, and only here, not on GoBack or GoForward.
    if (OnChange) OnChange(*this, FPosition);
}

void TVrnNavPointer::GoForward() {
    if (FCount == 0) return;
    if (FPosition < FCount - 1) ++FPosition;
    UpdateState();
    // The end event fires on each call at the last position, even when no step was taken; from -1
    // a forward step lands on 0.
    if (FPosition == FCount - 1 && OnReachEnd) OnReachEnd(*this, FPosition);
}

void TVrnNavPointer::GoBack() {
    if (FCount == 0) return;
    if (FPosition > 0) --FPosition;
    UpdateState();
    // From -1 nothing moves and no event fires.
    if (FPosition == 0 && OnReachStart) OnReachStart(*this, FPosition);
}

void TVrnNavPointer::SetCount(int32_t count) {
    // The position is left as it is.
    FCount = count;
    UpdateState();
}

TVrnHistoryList::TVrnHistoryList() : FPointer(0) {
    // Only the start and end events are forwarded; the pointer's OnChange is not.
    FPointer.OnReachStart = [this](TVrnNavPointer& p, int32_t pos) {
        if (OnReachStart) OnReachStart(p, pos);
    };
    FPointer.OnReachEnd = [this](TVrnNavPointer& p, int32_t pos) {
        if (OnReachEnd) OnReachEnd(p, pos);
    };
}

int TVrnHistoryList::Add(const std::string& text) {
    FStrings.push_back(text);
    // The count must grow before SetPosition, which rejects an index at or past the count.
    FPointer.SetCount(static_cast<int32_t>(FStrings.size()));
    FPointer.SetPosition(static_cast<int32_t>(FStrings.size()) - 1);
    return static_cast<int>(FStrings.size()) - 1;
}

void TVrnHistoryList::Assign(const TStringList& source) {
    FStrings = source;
    FPointer.SetCount(static_cast<int32_t>(FStrings.size()));
    FPointer.SetPosition(0);
}

void TVrnHistoryList::Put(int index, const std::string& text) {
    if (index < 0 || index >= Count()) throw ERangeError();
    FStrings[static_cast<size_t>(index)] = text;
}

void TVrnHistoryList::DropAhead() {
    // Nothing is dropped with no position or at the last string; 5 strings at position 1 keep 2.
    if (Current() < 0 || Current() >= Count() - 1) return;
    FStrings.resize(static_cast<size_t>(Current()) + 1);
    FPointer.SetCount(static_cast<int32_t>(FStrings.size()));
}
