#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a user gets it: built, its file list and control
# fields checked, lintian and appstreamcli asked, and the program run from
# where the package unpacks, on the offscreen platform with a fresh profile:
# as shipped, stripped the way dh_strip strips, and with one byte of its code
# changed (one "Verification Failed!", non-zero exit).
# usage: test_package.sh SOURCE_DIR QURAN_JSON
set -euo pipefail
ROOT=$1
QURAN_JSON=$2
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

deb=$("$ROOT/scripts/package.sh" -DHALVORA_QURAN_JSON="$QURAN_JSON" | tail -1)
[ -f "$deb" ] || fail "no package made"
echo "package: $deb"
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT

# The file list, exactly: a file added to the program folder or the desktop
# files must be added here too.
expected=(
    usr/bin/halvora usr/bin/halvora-pack
    usr/lib/halvora/halvora usr/lib/halvora/halvora.sig usr/lib/halvora/ThirdPartyNotices.txt
    usr/lib/halvora/DAZaruro2.dll usr/lib/halvora/DAQuranAr.dll usr/lib/halvora/HVModule.dll
    usr/lib/halvora/QGloss.dbx
    usr/lib/halvora/QRemoteAud.dbx usr/lib/halvora/QIndex.dbx
    usr/share/applications/halvora.desktop
    usr/share/metainfo/org.example.halvora.Halvora.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/halvora.svg
    usr/share/man/man1/halvora.1.gz usr/share/man/man1/halvora-pack.1.gz
    usr/share/doc/halvora/copyright usr/share/doc/halvora/changelog.Debian.gz
)
for size in 16 24 32 48 64 128 256 512; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/halvora.png")
done
for doc in "$ROOT"/data/documents/*.txt; do
    expected+=("usr/lib/halvora/$(basename "$doc" .txt).dbi")
done
printf '%s\n' "${expected[@]}" | sort >"$tmp/expected"
dpkg-deb --fsys-tarfile "$deb" | tar -tv | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort >"$tmp/actual"
diff -u "$tmp/expected" "$tmp/actual" || fail "the package's file list differs (above)"

version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libc6 libqt6widgets6 libsqlite3-0 libcurl4 libjpeg62-turbo fonts-dejavu-core fonts-hosny-amiri; do
    [[ "$depends" == *"$dep"* ]] || fail "Depends lacks $dep: $depends"
done

# lintian: no errors; its warnings are printed for the reader of this log.
if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "$deb" >"$tmp/lintian" 2>&1 || true
    cat "$tmp/lintian"
    ! grep -q '^E:' "$tmp/lintian" || fail "lintian reports errors (above)"
fi

mkdir "$tmp/root"
dpkg-deb -x "$deb" "$tmp/root"
share=$tmp/root/usr/share
appstreamcli validate --no-net "$share/metainfo/org.example.halvora.Halvora.metainfo.xml" ||
    fail "the AppStream metainfo is not valid"
desktop-file-validate "$share/applications/halvora.desktop" || fail "the desktop entry is not valid"
grep -q '^Keywords=' "$share/applications/halvora.desktop" || fail "the desktop entry has no Keywords"
# The copyright carries the translation's notice word for word.
notice() {
    sed -n '/^ *The verses shown in the stories/,/with its publisher\./p' "$1" | sed -e 's/^ *//' -e '/^\.$/d' |
        tr -s ' \n' ' '
}
[ -n "$(notice "$ROOT/share/ThirdPartyNotices.txt")" ] || fail "no translation notice in ThirdPartyNotices.txt"
[ "$(notice "$share/doc/halvora/copyright")" = "$(notice "$ROOT/share/ThirdPartyNotices.txt")" ] ||
    fail "the copyright's translation notice differs from ThirdPartyNotices.txt"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$share/doc/halvora/copyright" || fail "the copyright is not machine-readable"

prog=$tmp/root/usr/lib/halvora/halvora
cmd=$tmp/root/usr/bin/halvora
# Version and help answer without a window or a display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$cmd" --version) || fail "--version failed"
[[ "$out" == *"Halvora 1.5"* && "$out" == *"$version"* ]] || fail "--version printed: $out"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$cmd" --help) || fail "--help failed"
[[ "$out" == *"--startup-check"* && "$out" == *"--version"* ]] || fail "--help printed: $out"

# Each run with a fresh profile, from an arbitrary folder, the package's
# folders read-only as an installed package's are.
chmod -R a-w "$tmp/root"
run() {
    local home=$tmp/home
    rm -rf "$home"
    mkdir -p "$home"
    (cd / && HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
        XDG_RUNTIME_DIR=$home QT_QPA_PLATFORM=offscreen timeout 120 "$cmd" --startup-check) >"$tmp/out" 2>&1
}
run || fail "the packaged program did not start: $(cat "$tmp/out")"
grep -q "Halvora: welcome page shown" "$tmp/out" || fail "no welcome page: $(cat "$tmp/out")"
echo "as packaged: welcome page shown"

chmod u+w "$prog" "$(dirname "$prog")"
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$prog"
run || fail "the program stripped as dh_strip strips did not start: $(cat "$tmp/out")"
grep -q "Halvora: welcome page shown" "$tmp/out" || fail "no welcome page after strip: $(cat "$tmp/out")"
echo "stripped: welcome page shown"

# One byte of code: the first byte of the padding after a function's return
# (ret, then a long no-op), so that the changed program still runs to its
# check instead of crashing in the changed instruction. (awk reads every
# match: stopping at the first would end grep with SIGPIPE, a failed pipeline.)
read -r text_off text_size < <(readelf -SW "$prog" | sed 's/^ *\[ *[0-9]*\]//' |
    awk '$1 == ".text" { print $4, $5 }')
[ -n "${text_off:-}" ] || fail "no .text section"
text_off=$((16#$text_off))
text_size=$((16#$text_size))
at=$(LC_ALL=C grep -obUaP '\xc3\x66\x2e\x0f\x1f\x84\x00\x00\x00\x00\x00' "$prog" | cut -d: -f1 |
    awk -v a="$text_off" -v z="$((text_off + text_size))" '!found && $1 >= a && $1 < z { print $1 + 1; found = 1 }')
[ -n "$at" ] || fail "no padding found in the code"
byte=$(od -An -tu1 -j "$at" -N1 "$prog" | tr -d ' ')
printf "\\$(printf %03o $((byte ^ 0xFF)))" | dd of="$prog" bs=1 seek="$at" conv=notrunc status=none
rc=0
run || rc=$?
[ "$rc" -ne 0 ] || fail "a changed program exited 0: $(cat "$tmp/out")"
[ "$(grep -c 'Verification Failed!' "$tmp/out")" -eq 1 ] ||
    fail "not one \"Verification Failed!\" (exit $rc): $(cat "$tmp/out")"
echo "one byte of code changed: one \"Verification Failed!\", exit $rc"
