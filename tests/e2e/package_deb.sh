#!/usr/bin/env bash
# The Debian package, made from the build this test runs in: its contents, lintian without
# errors, installed with apt, the installed programs run, removed again without a trace. Where
# the server is built, its own package korvalin-server the same way.
# Installing needs root; elsewhere (and in the sanitizer build) the test is skipped.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.bash"

skip() {
  echo "SKIPPED: $*"
  exit 77
}
case "${KORVALIN_SANITIZE:-OFF}" in
  ON | on | 1 | TRUE | true) skip "a package of instrumented binaries makes no sense" ;;
esac
[ "$(id -u)" = 0 ] || skip "installing a package needs root"
for tool in cpack dpkg-deb lintian apt-get; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh test)"
done
build=${KORVALIN_BUILD_DIR:?}
work=$(mktemp -d)
installed=""
cleanup() {
  if [ -n "$installed" ]; then dpkg --purge korvalin-server korvalin >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# One package test at a time on a machine: the package system is the machine's.
exec 9>/tmp/korvalin-package-test.lock
flock -w 600 9 || fail "another package test holds the lock"
for name in korvalin korvalin-server; do
  if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "ok installed"; then
    skip "a $name package is already installed here; this test does not touch it"
  fi
done

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -n5 "$work/cpack.log")"
debs=("$work"/korvalin_*_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "no korvalin_<version>_<arch>.deb: $(ls "$work")"
deb=${debs[0]}
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KB"

# The fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = korvalin ] || fail "Package: $(field Package)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# Read whole, not piped to `grep -q`: grep leaving early would end dpkg-deb with SIGPIPE,
# which pipefail reports as a failure.
[[ "$(field Depends)" == *libsdl2-2.0-0* ]] ||
  fail "the library dependencies are missing: $(field Depends)"
[[ "$(field Description)" == *brick* ]] || fail "Description: $(field Description)"

# The contents: every program with its manual page, the content, the desktop's files.
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/contents"
has() { grep -qx -- "$1" "$work/contents" || fail "not in the package: $1"; }
# Debian keeps games' programs in /usr/games.
programs=$(grep '^/usr/games/.' "$work/contents")
[ -n "$programs" ] || fail "no program in /usr/games"
! grep -q '^/usr/bin/.' "$work/contents" || fail "programs in /usr/bin"
for program in $programs; do
  has "/usr/share/man/man6/$(basename "$program").6.gz"
  has "/usr/share/man/fr/man6/$(basename "$program").6.gz"
done
has /usr/share/locale/en/LC_MESSAGES/korvalin.mo
has /usr/games/korvalin
has /usr/games/korvalin-levels
has /usr/share/korvalin/niveaux/niv00001.bri
has /usr/share/korvalin/musiques/intro.mp3
has /usr/share/applications/io.github.korvalin.Korvalin.desktop
has /usr/share/metainfo/io.github.korvalin.Korvalin.metainfo.xml
has /usr/share/icons/hicolor/256x256/apps/korvalin.png
has /usr/share/doc/korvalin/copyright
has /usr/share/doc/korvalin/changelog.gz
! grep -qiE '/(config\.txt|hscore\.kvx|temp\.bmp)$' "$work/contents" || fail "a player's files are in the package"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/io.github.korvalin.Korvalin.desktop |
  grep -qx "Exec=/usr/games/korvalin" || fail "the menu entry does not run /usr/games/korvalin"

! grep -q 'korvalin-server' "$work/contents" || fail "the server's files are in the game's package"

# The server's package, where the server is built: its program, service, manual and API, and
# nothing of the game's, whose package it depends on for the content.
server_deb=""
for f in "$work"/korvalin-server_*_*.deb; do [ -f "$f" ] && server_deb=$f; done
if [ -n "$server_deb" ]; then
  echo "package: $(basename "$server_deb"), $(du -k "$server_deb" | cut -f1) KB"
  sfield() { dpkg-deb -f "$server_deb" "$1"; }
  [ "$(sfield Package)" = korvalin-server ] || fail "Package: $(sfield Package)"
  [ "$(sfield Version)" = "$(field Version)" ] || fail "server Version: $(sfield Version)"
  [[ "$(sfield Depends)" == *"korvalin (= $(field Version))"* ]] ||
    fail "the server does not depend on the game's content: $(sfield Depends)"
  [[ "$(sfield Depends)" == *libmicrohttpd* ]] ||
    fail "the server's library dependencies are missing: $(sfield Depends)"
  ! [[ "$(sfield Depends)" == *libsdl2* ]] || fail "the server depends on SDL: $(sfield Depends)"
  dpkg-deb -c "$server_deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/server-contents"
  shas() { grep -qx -- "$1" "$work/server-contents" || fail "not in the server's package: $1"; }
  shas /usr/sbin/korvalin-server
  shas /usr/share/man/man8/korvalin-server.8.gz
  shas /usr/share/man/fr/man8/korvalin-server.8.gz
  shas /lib/systemd/system/korvalin-server.service
  shas /usr/share/doc/korvalin-server/copyright
  shas /usr/share/doc/korvalin-server/changelog.gz
  shas /usr/share/doc/korvalin-server/api.md
  ! grep -qE '^/usr/(games|share/korvalin)/.' "$work/server-contents" ||
    fail "the game's files are in the server's package"
fi

# lintian: no errors; warnings are shown.
for package in "$deb" $server_deb; do
  lintian --tag-display-limit 0 -I "$package" >"$work/lintian.log" 2>&1 || true
  echo "lintian $(basename "$package"): $(grep -c '^E:' "$work/lintian.log") errors, $(grep -c '^W:' "$work/lintian.log") warnings"
  sed 's/^/  /' "$work/lintian.log"
  ! grep -q '^E:' "$work/lintian.log" || fail "lintian reports errors on $(basename "$package")"
done

# Installed with apt as a player would, then used.
to_install=("./$(basename "$deb")")
[ -z "$server_deb" ] || to_install+=("./$(basename "$server_deb")")
(cd "$work" && DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=300 \
  "${to_install[@]}" >"$work/apt.log" 2>&1) || fail "apt-get install: $(tail -n5 "$work/apt.log")"
installed=yes
dpkg -L korvalin >"$work/files"
if [ -n "$server_deb" ]; then
  dpkg -L korvalin-server >>"$work/files"
  /usr/sbin/korvalin-server --help >"$work/server-help.log" 2>&1 ||
    fail "the installed korvalin-server --help: $(cat "$work/server-help.log")"
  if command -v systemd-analyze >/dev/null; then
    # The unit as systemd reads it; the manual page it points at may be missing without man-db.
    systemd-analyze verify /lib/systemd/system/korvalin-server.service 2>&1 |
      grep -v "Command 'man " >"$work/unit.log" || true
    [ ! -s "$work/unit.log" ] || fail "systemd-analyze verify: $(cat "$work/unit.log")"
  fi
fi
[ "$(/usr/games/korvalin --version)" = "korvalin $(field Version)" ] ||
  fail "the installed korvalin --version says $(/usr/games/korvalin --version)"
/usr/games/korvalin-levels check /usr/share/korvalin/niveaux/niv00001.bri >"$work/check.log" 2>&1 ||
  fail "korvalin-levels check on an installed level: $(cat "$work/check.log")"
# In each language: French where the locale names none, English from the installed catalogue.
level=/usr/share/korvalin/niveaux/niv00001.bri
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C /usr/games/korvalin-levels check "$level" |
  grep -q "^$level: ok, [0-9]* briques, total" || fail "the installed checker in French"
LANGUAGE=en LANG=C.UTF-8 /usr/games/korvalin-levels check "$level" |
  grep -q "^$level: ok, [0-9]* bricks, total" || fail "the installed checker in English"
man -w korvalin >/dev/null 2>&1 || ! command -v man >/dev/null || fail "man korvalin finds no page"
if command -v man >/dev/null; then
  [ "$(man -w -L fr korvalin)" = /usr/share/man/fr/man6/korvalin.6.gz ] ||
    fail "man -L fr korvalin finds $(man -w -L fr korvalin)"
fi

# Removed: nothing of it is left.
to_remove=(korvalin)
[ -z "$server_deb" ] || to_remove+=(korvalin-server)
DEBIAN_FRONTEND=noninteractive apt-get remove -y -q -o DPkg::Lock::Timeout=300 "${to_remove[@]}" \
  >"$work/remove.log" 2>&1 || fail "apt-get remove: $(tail -n5 "$work/remove.log")"
installed=""
for name in korvalin korvalin-server; do
  ! dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "ok installed" ||
    fail "$name still installed after removal"
done
left=""
while read -r path; do
  # A folder may be a link on this system (/lib to usr/lib): it is not the package's to remove.
  { [ -f "$path" ] || [ -L "$path" ]; } && [ ! -d "$path" ] && left+="$path "
done <"$work/files"
[ -d /usr/share/korvalin ] && left+="/usr/share/korvalin "
[ -z "$left" ] || fail "left after removal: $left"
echo "ok"
