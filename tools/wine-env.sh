#!/usr/bin/env bash
# Prepares a private Wine prefix (no display needed) for running the Windows
# build; prints the export line for WINEPREFIX. Usage: tools/wine-env.sh <dir>
set -euo pipefail
prefix=$(realpath -m "${1:-build/wine}")
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  wineserver -w
fi
echo "export WINEPREFIX='$prefix' WINEDEBUG=-all"
