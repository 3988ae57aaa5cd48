#!/usr/bin/env bash
# The Debian package as a workstation gets it: unpacked into a scratch root (dpkg -x), the
# installed zepo-admin says its version and builds a sample institution, and the installed client
# starts offscreen on a new embedded database, through the first-start dialog to the login window,
# logs in and opens the user guide from the installed files.
#
#   package_test.sh BUILD_DIR VERSION PROBE_LIBRARY
#
# The package is built first (zepo, zepo-admin, the guide, the icons, then cpack) only when
# ZEPO_PACKAGE_TEST=1; otherwise the test takes BUILD_DIR/zepo_VERSION_amd64.deb when scripts/package
# made it, and is skipped (exit 77) when there is none.
set -euo pipefail
build=$1 version=$2 probe=$3
deb=$build/zepo_${version}_amd64.deb

if [ "${ZEPO_PACKAGE_TEST:-}" = 1 ]; then
  cmake --build "$build" --target zepo zepo-admin zepo_help_collection zepo_icons
  rm -f "$build"/zepo_*_amd64.deb
  (cd "$build" && cpack -G DEB --config CPackConfig.cmake >/dev/null)
elif [ ! -f "$deb" ]; then
  echo "no $deb (scripts/package builds it; ZEPO_PACKAGE_TEST=1 builds it here): skipped"
  exit 77
fi

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() {  # expect TEXT PATTERN WHAT
  grep -qE -- "$2" <<<"$1" || fail "$3: expected /$2/ in: $1"
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root

# The control fields: the version, what the programs link (shlibdeps) and what they load at run time.
expect "$(dpkg-deb -f "$deb" Package Version Architecture)" "^Package: zepo$" "package name"
expect "$(dpkg-deb -f "$deb" Version)" "^${version//+/\\+}$" "version"
depends=$(dpkg-deb -f "$deb" Depends)
for need in firebird3.0-server-core libfbclient2 qt6-translations-l10n libqt6sql6-sqlite 'libqt6widgets6 \(>= ' 'libsodium23 \(>= '; do
  expect "$depends" "(^|, )$need" "Depends"
done

dpkg -x "$deb" "$root"
for f in usr/bin/zepo usr/bin/zepo-admin usr/share/zepo/zepo.qch usr/share/zepo/zepo.qhc \
         usr/share/applications/zepo.desktop usr/share/icons/hicolor/scalable/apps/zepo.svg \
         usr/share/icons/hicolor/48x48/apps/zepo.png usr/share/icons/hicolor/256x256/apps/zepo.png; do
  [ -s "$root/$f" ] || fail "missing $f"
done
desktop=$(cat "$root/usr/share/applications/zepo.desktop")
expect "$desktop" "^Name=ZEPO - Pós-Graduação$" "desktop entry"
expect "$desktop" "^Exec=zepo$" "desktop entry"
expect "$desktop" "^Icon=zepo$" "desktop entry"
expect "$desktop" "^Categories=Office;Education;$" "desktop entry"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/zepo.desktop" || fail "desktop-file-validate"
fi

# Nothing of the build tree or the checkout may be needed: both are out of sight.
unset ZEPO_SOURCE_DIR ZEPO_HELP_DIR
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_DATA_HOME=$scratch/home/.local/share
export ZEPO_CONFIG=$scratch/home/.config/zepo/zepo.ini
unset ZEPO_DATA_DIR ZEPO_DB_PASSWORD ZEPO_SITE_PASSWORD FIREBIRD_LOCK
mkdir -p "$HOME"
cd "$scratch"

out=$("$root/usr/bin/zepo-admin" --version)
expect "$out" "^zepo-admin ${version//+/\\+} \(esquema [0-9]+\)$" "zepo-admin --version"

# The operator's tool from the installed files: a database with a small sample institution.
out=$("$root/usr/bin/zepo-admin" create "$scratch/amostra.fdb" 2>&1) || fail "zepo-admin create: $out"
out=$(ZEPO_SAMPLE_PASSWORD=amostra1 "$root/usr/bin/zepo-admin" sample --scale 0.01 "$scratch/amostra.fdb" 2>&1) ||
  fail "zepo-admin sample: $out"
out=$("$root/usr/bin/zepo-admin" version "$scratch/amostra.fdb" 2>&1) || fail "zepo-admin version: $out"
expect "$out" "^amostra de exemplo: completa" "zepo-admin version after sample"

# The client on the embedded default (the data folder of a user who never ran it), offscreen.
out=$(QT_QPA_PLATFORM=offscreen ZEPO_PROBE_PASSWORD=adm1n timeout -k 10 180 \
        env LD_PRELOAD="$probe" "$root/usr/bin/zepo" 2>&1) || fail "zepo exited with $?"
echo "$out"
expect "$out" "^janela: Primeira execução$" "client"
expect "$out" "^janela: Acesso ao Sistema$" "client"
expect "$out" "^sessão aberta: " "client"
expect "$out" "^janela: Ajuda do ZEPO$" "client"
grep -q "^mensagem: " <<<"$out" && fail "the client showed a message"
[ -f "$XDG_DATA_HOME/zepo/zepo.fdb" ] || fail "no embedded database in the user's data folder"

[ "$failures" = 0 ] && echo "package $deb: ok"
exit $((failures > 0))
