// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/uihooks.h"

TUiHooks& UiHooks() {
    static TUiHooks hooks;
    return hooks;
}

void ProcessMessages() {
    if (UiHooks().ProcessMessages) UiHooks().ProcessMessages();
}

void ShowPlainMessage(const std::string& text) {
    if (UiHooks().ShowMessage) UiHooks().ShowMessage(text);
}

int ShowMessageDialog(uint8_t kind, int32_t height, uint16_t buttons, const std::string& message,
                      const std::string& heading, bool colouredHeading) {
    if (!UiHooks().ShowMessageDialog) return mrNone;
    return UiHooks().ShowMessageDialog(kind, height, buttons, message, heading, colouredHeading);
}

// The && stops at an unset handler, so the call without a window layer yields false and nothing
// else happens.
bool OpenWithShell(const std::string& target) {
    return UiHooks().ShellOpen && UiHooks().ShellOpen(target);
}

void ShowVerifyItemText(const std::string& text) {
    if (UiHooks().ShowVerifyItemText) UiHooks().ShowVerifyItemText(text);
}

#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

void PauseResponsive(int milliseconds) {
    using clock = std::chrono::steady_clock;
    // The steady clock keeps a change of the wall clock from stretching or cutting the wait; a
    // zero or negative time never enters the loop.
    auto end = clock::now() + std::chrono::milliseconds(milliseconds);
    while (clock::now() < end) {
        ProcessMessages();
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now());
        // Sleeps at most 10 ms between passes and never past the end: with 25 ms left the sleeps
        // are 10, 10, then 5.
        std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
    }
}

void RunWhileResponsive(const std::function<void()>& work) {
    std::exception_ptr error;
    std::atomic<bool> done{false};
    // The worker captures error and done by reference; both outlive it because the join below
    // comes before this function returns.
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            // Kept, not let out: an exception leaving a std::thread's function ends the program.
            error = std::current_exception();
        }
        done = true;
    });
    // Window messages run on this thread every 5 ms while the work goes on beside them, which is
    // why the work must stay off the windows.
    while (!done) {
        ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    // Rethrown on the calling thread only after the join, with the work's own exception type.
    if (error) std::rethrow_exception(error);
}
