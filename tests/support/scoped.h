// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scoped changes to what the program reads from its surroundings: the
// per-user folders, the program folder and the window layer's hooks. Each
// restores the old value when it goes, so a failing ASSERT leaves nothing
// changed for the next test.
#include "platform/uihooks.h"
#include "util/fileutils.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

// An environment variable set for the scope; unset again if it was unset.
class TScopedEnv {
public:
    TScopedEnv(const char* name, const std::string& value) : FName(name) {
        if (const char* old = std::getenv(name)) FOld = old;
        setenv(name, value.c_str(), 1);
    }
    ~TScopedEnv() {
        if (FOld)
            setenv(FName, FOld->c_str(), 1);
        else
            unsetenv(FName);
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};

// A temporary home of the scope's own: XDG_CONFIG_HOME, XDG_DATA_HOME and
// XDG_CACHE_HOME point at empty folders inside it, removed at the end.
class TScopedXdgHome {
public:
    TScopedXdgHome()
        : FRoot(MakeRoot()), FConfig("XDG_CONFIG_HOME", Config()), FData("XDG_DATA_HOME", Data()),
          FCache("XDG_CACHE_HOME", Cache()) {
        for (const std::string& sub : {Config(), Data(), Cache()})
            std::filesystem::create_directories(sub);
    }
    ~TScopedXdgHome() {
        std::error_code ec;
        std::filesystem::remove_all(FRoot, ec);
    }
    // The root, without a trailing separator.
    const std::string& Path() const { return FRoot; }
    std::string Config() const { return FRoot + "/config"; }
    std::string Data() const { return FRoot + "/data"; }
    std::string Cache() const { return FRoot + "/cache"; }

private:
    static std::string MakeRoot() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "halvora-home-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary home");
        return tmpl;
    }
    std::string FRoot;
    TScopedEnv FConfig, FData, FCache;
};

class TScopedProgramFolder {
public:
    explicit TScopedProgramFolder(const std::string& folder) : FOld(ProgramFolder()) {
        SetProgramFolder(folder);
    }
    ~TScopedProgramFolder() { SetProgramFolder(FOld); }
    TScopedProgramFolder(const TScopedProgramFolder&) = delete;
    TScopedProgramFolder& operator=(const TScopedProgramFolder&) = delete;

private:
    std::string FOld;
};

// The hooks as they were, back at the end of the scope.
class TScopedUiHooks {
public:
    TScopedUiHooks() : FOld(UiHooks()) {}
    ~TScopedUiHooks() { UiHooks() = FOld; }
    TScopedUiHooks(const TScopedUiHooks&) = delete;
    TScopedUiHooks& operator=(const TScopedUiHooks&) = delete;

private:
    TUiHooks FOld;
};
