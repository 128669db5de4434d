#!/usr/bin/env bash
# Gets the source of QScintilla 2.13.3, the release Debian 12 ships, with the system's own
# package client: Debian's source package qscintilla2, through source lists made from this
# machine's package sources. The upstream archive in it is checked against its SHA-256 digest
# and unpacked into the cache folder given (default: the user's cache folder). Prints the folder
# of the unpacked source on its last line; on failure says why on standard error and exits 1.
#
#   scripts/qscintilla-source.sh [CACHE_FOLDER]
set -euo pipefail

release=2.13.3
archive=qscintilla2_${release}+dfsg.orig.tar.gz
digest=ac0ad6e9fe452b56d8b6fd887a685edde4494b76ce40535a13073bcd45befdf1
cache=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/vkelto}
source_dir=$cache/qscintilla-$release

if [ -f "$source_dir/src/PlatQt.cpp" ]; then
  echo "$source_dir"
  exit 0
fi

fail() {
  echo "qscintilla-source: $*" >&2
  exit 1
}

command -v apt-get >/dev/null || fail "apt-get is not on this system: get $archive by other means"
mkdir -p "$cache"
work=$(mktemp -d "$cache/apt.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/archives/partial" "$work/sources.list.d" "$work/download"

# The deb-src twins of the machine's own deb lines, so no address is written here.
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$work/sources.list"
else
  : >"$work/sources.list"
fi
shopt -s nullglob
for list in /etc/apt/sources.list.d/*.list; do
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >"$work/sources.list.d/${list##*/}"
done
for sources in /etc/apt/sources.list.d/*.sources; do
  sed 's/^Types:.*/Types: deb-src/' "$sources" >"$work/sources.list.d/${sources##*/}"
done

options=(-q -o "Dir::Etc::SourceList=$work/sources.list"
         -o "Dir::Etc::SourceParts=$work/sources.list.d"
         -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work"
         -o "Dir::Cache::archives=$work/archives" -o Debug::NoLocking=1)
# As root apt downloads as its own unprivileged user, who cannot write the caller's folder.
[ "$(id -u)" -eq 0 ] && options+=(-o APT::Sandbox::User=root)

apt-get "${options[@]}" update >"$work/update.log" 2>&1 ||
  { cat "$work/update.log" >&2; fail "the package sources could not be read"; }
(cd "$work/download" && apt-get "${options[@]}" source --download-only qscintilla2) \
  >"$work/source.log" 2>&1 ||
  { cat "$work/source.log" >&2; fail "apt-get source qscintilla2 failed"; }
[ -f "$work/download/$archive" ] ||
  fail "the package sources offer another release of qscintilla2 than $release"
echo "$digest  $work/download/$archive" | sha256sum --check --status ||
  fail "$archive does not match its SHA-256 digest"

mkdir -p "$work/unpacked"
tar -xzf "$work/download/$archive" -C "$work/unpacked"
unpacked=("$work"/unpacked/*/)
[ ${#unpacked[@]} -eq 1 ] && [ -f "${unpacked[0]}src/PlatQt.cpp" ] ||
  fail "$archive does not hold the expected source tree"
rm -rf "$source_dir"
mv "${unpacked[0]}" "$source_dir"
echo "$source_dir"
