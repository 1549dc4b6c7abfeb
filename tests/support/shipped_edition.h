#pragma once
// The shipped edition of this build as the program folder, for tests that
// start the main window over it. Verification reports nothing, the settings
// are the defaults and live in a folder of the test's own (CTest runs the
// tests of one file side by side); all put back when the scope ends.
#include "pages/composer.h"
#include "shell/prefs.h"
#include "storage/verification.h"
#include "util/fileutils.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class TShippedEditionScope {
public:
    TShippedEditionScope() {
        oldFolder_ = ProgramFolder();
        SetProgramFolder(HALVORA_PROGRAM_DIR);
        handlers_ = SetVerificationHandlers({[](const std::string&, const std::string&) {}, [] {}});
        StoredPrefs() = DefaultPrefs();
        char tmpl[] = "/tmp/hvtestXXXXXX";
        config_ = mkdtemp(tmpl);
        const char* old = std::getenv("XDG_CONFIG_HOME");
        oldConfig_ = old ? old : "";
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    }
    ~TShippedEditionScope() {
        SetVerificationHandlers(handlers_);
        SetProgramFolder(oldFolder_);
        setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        std::filesystem::remove_all(config_);
        SetPageReady(false);
    }
    TShippedEditionScope(const TShippedEditionScope&) = delete;
    TShippedEditionScope& operator=(const TShippedEditionScope&) = delete;

    const std::string& ConfigFolder() const { return config_; }

private:
    std::string oldFolder_, config_, oldConfig_;
    TVerificationHandlers handlers_;
};
