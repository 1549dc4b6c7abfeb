// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shipped edition of this build as the program folder, for tests that
// start the main window over it. Verification reports nothing, the settings
// are the defaults and live in a folder of the test's own (CTest runs the
// tests of one file side by side); all put back when the scope ends.
#include "app/prefs.h"
#include "pages/composer.h"
#include "storage/verification.h"
#include "util/fileutils.h"

#include "support/scoped.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class TShippedEditionScope {
public:
    TShippedEditionScope() {
        handlers_ = SetVerificationHandlers({[](const std::string&, const std::string&) {}, [] {}});
        StoredPrefs() = DefaultPrefs();
    }
    ~TShippedEditionScope() {
        SetVerificationHandlers(handlers_);
        SetPageReady(false);
    }
    TShippedEditionScope(const TShippedEditionScope&) = delete;
    TShippedEditionScope& operator=(const TShippedEditionScope&) = delete;

    std::string ConfigFolder() const { return home_.Config(); }

private:
    TScopedProgramFolder folder_{HALVORA_PROGRAM_DIR};
    TScopedXdgHome home_;
    TVerificationHandlers handlers_;
};
