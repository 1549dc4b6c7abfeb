// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/userdirs.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset, like a missing one.
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
    // Used only when neither HOME nor the password database gives a folder.
    return "/tmp";
}

// An XDG variable counts only when it holds an absolute path.
std::string XdgFolder(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    // A relative or empty value falls back: XDG_CONFIG_HOME="cfg" with HOME=/home/a gives
    // "/home/a/.config".
    std::string f = (v && *v == '/') ? std::string(v) : HomeFolder() + "/" + fallback;
    // f is never empty here, so back() is defined.
    if (f.back() != '/') f += '/';
    return f;
}

} // namespace

std::string ConfigFolder() {
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}
std::string UserDataFolder() {
    // Appended after the trailing slash: "/home/a/.local/share/Halvora/".
    return XdgFolder("XDG_DATA_HOME", ".local/share") + "Halvora/";
}
std::string UserCacheFolder() {
    return XdgFolder("XDG_CACHE_HOME", ".cache") + "Halvora/";
}
