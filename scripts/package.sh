#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds Halvora in Release into build-package/ (or
# $HALVORA_PACKAGE_DIR) with Debian's compiler and linker flags, and makes the
# Debian package build-package/halvora_VERSION_amd64.deb with CPack.
# Arguments go to cmake (for example -DHALVORA_QURAN_JSON=FILE).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${HALVORA_PACKAGE_DIR:-$ROOT/build-package}"
"$ROOT/scripts/setup.sh"
# Hardening as Debian builds its own packages; read when the folder is first
# configured.
export CFLAGS="${CFLAGS:-$(dpkg-buildflags --get CFLAGS)}"
export CXXFLAGS="${CXXFLAGS:-$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)}"
export LDFLAGS="${LDFLAGS:-$(dpkg-buildflags --get LDFLAGS)}"
# Debian's -O2 from those flags, not CMake's -O3 for Release.
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG \
    -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG -DHALVORA_TESTS=OFF "$@"
cmake --build "$BUILD" -j "${HALVORA_JOBS:-2}"
rm -f "$BUILD"/halvora_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
ls "$BUILD"/halvora_*.deb
