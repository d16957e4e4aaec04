#!/usr/bin/env bash
# Installs what the build and the tests need. Safe to run again: it only installs what is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

debs=(cmake make g++ pkg-config ninja-build
      libboost-dev nlohmann-json3-dev libsqlite3-dev libcpp-httplib-dev
      libpq-dev postgresql libicu-dev libssl-dev
      libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev
      clang libclang-rt-14-dev
      emscripten chromium)
# Node.js may come from elsewhere than Debian (with its own npm); only ask Debian for it when absent.
command -v node >/dev/null 2>&1 || debs+=(nodejs)
command -v npm >/dev/null 2>&1 || debs+=(npm)

missing=()
for p in "${debs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    SUDO=()
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO=(sudo)
  else
    echo "These Debian packages are missing and I cannot install them (not root, no sudo):" >&2
    echo "  apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -qq || true
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Browser tests drive Debian's Chromium through playwright-core (never a downloaded browser).
# Reinstall when the lock file is newer than what npm last installed.
web="$here/apps/web"
if [ -f "$web/package.json" ]; then
  installed="$web/node_modules/.package-lock.json"
  if [ ! -f "$installed" ] || [ "$web/package.json" -nt "$installed" ] ||
     { [ -f "$web/package-lock.json" ] && [ "$web/package-lock.json" -nt "$installed" ]; }; then
    echo "setup: npm packages for the browser tests"
    export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
    if [ -f "$web/package-lock.json" ]; then
      (cd "$web" && npm ci --no-audit --no-fund --silent)
    else
      (cd "$web" && npm install --no-audit --no-fund --silent)
    fi
  fi
fi
echo "setup: ok"
