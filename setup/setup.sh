#!/usr/bin/env bash
# Installs what the build and the tests need, only when it is missing.
# Safe to run again and again; works as root on a fresh Debian machine
# with no prompt. Package lists live in setup/packages/*.txt, one file per
# area, so that each subsystem names its own needs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(dirname "$here")"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

mapfile -t wanted < <(cat "$here"/packages/*.txt | sed -e 's/#.*//' -e 's/[[:space:]]\+$//' | grep -v '^$' | sort -u)
missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# npm packages (the encrypted SQLite amalgamation and its Node peer), pinned
# by the committed package-lock. Install scripts stay off: the package's own
# would fetch a prebuilt binary and Node's headers from the network. The
# peer's native module is built from the package's sources against the
# headers of the installed Node (Debian's nodejs ships them in /usr/include),
# and kept in a cache keyed by the lock file, Node's ABI and the machine, so
# that a fresh clone on the same machine does not compile it again.
if [ -f "$top/package-lock.json" ]; then
  if [ ! -d "$top/node_modules" ] || [ "$top/package-lock.json" -nt "$top/node_modules/.package-lock.json" ]; then
    (cd "$top" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
  fi
  peer="$top/node_modules/better-sqlite3-multiple-ciphers"
  addon="$peer/build/Release/better_sqlite3.node"
  if [ -d "$peer" ] && [ ! -f "$addon" ]; then
    key="$(sha256sum <"$top/package-lock.json" | cut -c1-16)-node$(node -p process.versions.modules)-$(uname -m)"
    cache="${XDG_CACHE_HOME:-$HOME/.cache}/cleavix/node-addon/$key"
    if [ -f "$cache/better_sqlite3.node" ]; then
      mkdir -p "$(dirname "$addon")"
      cp "$cache/better_sqlite3.node" "$addon"
    else
      echo "setup: building the Node peer's SQLite module (about two minutes)"
      gyp="$(dirname "$(dirname "$(readlink -f "$(command -v npm)")")")/node_modules/node-gyp/bin/node-gyp.js"
      nodedir="$(dirname "$(dirname "$(readlink -f "$(command -v node)")")")"
      log="$(mktemp)"
      if ! (cd "$peer" && node "$gyp" rebuild --release --nodedir="$nodedir" >"$log" 2>&1); then
        cat "$log"; rm -f "$log"
        echo "setup: building the Node peer's module failed" >&2
        exit 1
      fi
      rm -f "$log"
      mkdir -p "$cache"
      cp "$addon" "$cache/better_sqlite3.node.tmp" && mv "$cache/better_sqlite3.node.tmp" "$cache/better_sqlite3.node"
    fi
  fi
fi
