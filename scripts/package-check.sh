#!/usr/bin/env bash
# Installs a built VKELTO into a temporary prefix and checks what an installed copy gives the
# desktop: the program answers --version from there, the desktop entries, MIME package and
# AppStream data pass their validators, the icons are in place, the .deb holds the program
# and passes lintian without an error, and under a virtual X server the desktop entry's Exec
# line starts the program with a file and shows it.
#
#   scripts/package-check.sh [BUILD_FOLDER]    (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/usr

fail() {
  echo "package check: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" > "$work/install.log"

expected=(
  bin/vkelto bin/kelto-dosbox
  share/vkelto/includes/keltoc.inc share/vkelto/includes/keltoe.inc
  share/vkelto/includes/readme.txt
  share/applications/vkelto.desktop share/applications/vkelto-workspace.desktop
  share/mime/packages/vkelto-mime.xml share/metainfo/org.vkelto.vkelto.metainfo.xml
  share/icons/hicolor/scalable/apps/vkelto.svg
  share/icons/hicolor/scalable/mimetypes/application-x-vkelto-workspace.svg
  share/doc/vkelto/README.md share/doc/vkelto/copyright share/doc/vkelto/changelog.gz
  share/man/man1/vkelto.1.gz share/man/man1/kelto-dosbox.1.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/vkelto.png")
done
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || fail "$file was not installed"
done

version=$("$prefix/bin/vkelto" --version)
[ "$version" = "vkelto 00.15.00" ] || fail "the installed program answers --version with '$version'"
echo "installed: $version"

desktop-file-validate "$prefix"/share/applications/*.desktop
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml
XDG_DATA_DIRS=$prefix/share update-mime-database "$prefix/share/mime"
grep -qx "50:text/x-asm:\*.asm" "$prefix/share/mime/globs2" || fail ".asm is not text/x-asm"
grep -qx "50:application/x-vkelto-workspace:\*.klw" "$prefix/share/mime/globs2" ||
  fail ".klw is not a VKELTO workspace"
# Other programs' .inc files (PHP, Pascal, BitBake) keep their own types.
grep -qx "10:text/x-asm:\*.inc" "$prefix/share/mime/globs2" || fail ".inc does not have a low weight"
grep -qx "application/x-vkelto-workspace:application-x-vkelto-workspace" \
  "$prefix/share/mime/icons" || fail "the workspace type has no icon of its own"
for page in "$prefix"/share/man/man1/*.1.gz; do
  man -l "$page" 2>&1 > /dev/null | grep . && fail "the manual page ${page##*/} has faults"
done

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not make the .deb"; }
deb=$(ls "$work"/package/vkelto_*.deb)
dpkg-deb --contents "$deb" > "$work/contents.txt"
grep -q "\./usr/bin/vkelto$" "$work/contents.txt" || fail "the .deb holds no program"
grep -q "\./usr/bin/kelto-dosbox$" "$work/contents.txt" || fail "the .deb holds no kelto-dosbox"
depends=$(dpkg-deb --field "$deb" Depends)
[[ "$depends" == *libqt6widgets6* ]] || fail "the .deb does not depend on Qt: $depends"
# lintian's errors fail the check; its warnings are shown.
lintian_status=0
lintian --fail-on error "$deb" > "$work/lintian.txt" 2>&1 || lintian_status=$?
grep -v "running with root privileges" "$work/lintian.txt" || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors in the .deb"
echo "package: ${deb##*/}"

# The desktop's start: the Exec line with a file for %F, the installed program first on PATH,
# a profile of its own that already knows the install folder.
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME/Vandrell Software" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[Settings]\nfullpath=%s\n' "$prefix/bin" > "$XDG_CONFIG_HOME/Vandrell Software/kelto.conf"
printf '; shown from the desktop entry\r\n' > "$work/desktop-start.asm"
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/vkelto.desktop")
read -ra command <<< "$exec_line"
for i in "${!command[@]}"; do
  [ "${command[$i]}" = "%F" ] && command[$i]=$work/desktop-start.asm
done
cat > "$work/desktop-start.sh" <<'SCRIPT'
# Starts the command given, waits until a window shows the file's name, then ends it.
"$@" > "$START_LOG" 2>&1 &
program=$!
for _ in $(seq 300); do
  if xwininfo -root -tree | grep -q "desktop-start.asm"; then
    kill "$program"
    exit 0
  fi
  kill -0 "$program" 2> /dev/null || exit 1
  sleep 0.1
done
kill "$program"
exit 1
SCRIPT
PATH=$prefix/bin:$PATH QT_QPA_PLATFORM=xcb START_LOG=$work/desktop-start.log \
  xvfb-run -a bash "$work/desktop-start.sh" "${command[@]}" ||
  { cat "$work/desktop-start.log" >&2; fail "the desktop entry's Exec line did not show the file"; }
echo "desktop start: ${command[*]##*/} shows the file"
