// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The general error report, and handlers that report their own failures.
// The report goes through the message dialog the window layer installs.
#include <string>
#include <utility>

// "A Software Error has occured!" with the error's message; the program
// carries on after OK.
void ShowErrorReport(const std::string& errorMessage);
// The error report for the exception being handled (inside a catch).
void ReportCurrentException();

// A handler that reports its own failure: a slot, or work an event filter
// runs. Qt's widgets are built without exception support: an exception
// unwinding through them to the application's catch-all skips their clean-up
// and leaves a button pressed or memory held.
template <class F, class R, class... A> auto ReportedImpl(F f, R (F::*)(A...) const) {
    return [f = std::move(f)](A... args) {
        try {
            f(std::forward<A>(args)...);
        } catch (...) {
            ReportCurrentException();
        }
    };
}
template <class F> auto Reported(F f) {
    return ReportedImpl(std::move(f), &F::operator());
}
