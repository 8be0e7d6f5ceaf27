#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays the installed game headless from another
# working folder, on the installed assets; checks the desktop entry, the metadata and the icon,
# that RIFFRUN_ASSETS still overrides, and that CPack makes a .deb of it.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
game=$prefix/bin/riffrun
[[ -x $game ]] || fail "no program at $game"
cd "$work"
env -u RIFFRUN_ASSETS "$game" --headless --scene Level1 --frames 120 --dump dump.json --data-dir data \
  --log log.txt || fail "the installed game exited with $?"
grep -q "^assets from $prefix/share/riffrun/assets\$" log.txt || fail "it did not play the installed assets: $(head -3 log.txt)"
grep -q '"scene": *"Level1"' dump.json || fail "the dump is not of Level1"

RIFFRUN_ASSETS=$source/assets "$game" --headless --scene Level1 --frames 2 --data-dir data --log override.txt
grep -q "^assets from $source/assets\$" override.txt || fail "RIFFRUN_ASSETS did not override"

app=org.riffrun.Riffrun
for f in share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
         share/icons/hicolor/64x64/apps/$app.png share/icons/hicolor/256x256/apps/$app.png; do
  [[ -s $prefix/$f ]] || fail "nothing installed at $f"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$app.desktop" || fail "desktop-file-validate"
else
  echo "install test: desktop-file-validate is not installed; the desktop entry is not validated"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" >/dev/null || fail "appstreamcli validate"
else
  echo "install test: appstreamcli is not installed; the metadata is not validated"
fi

if command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null || fail "cpack"
  deb=$(ls "$work"/deb/*.deb)
  contents=$(dpkg-deb -c "$deb")
  for f in ./usr/bin/riffrun ./usr/share/riffrun/assets/build.json ./usr/share/applications/$app.desktop; do
    grep -q " $f\$" <<<"$contents" || fail "$deb holds no $f"
  done
  dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "$deb does not depend on SDL"
fi
echo "install test: passed"
