#!/bin/sh
# Runs a Windows program of a cross-compiled build under Wine, in the Wine prefix PREFIX (made
# on first use, once however many tests start at the same moment), with Wine's own messages
# off. Usage: run-under-wine.sh PREFIX PROGRAM [ARGS...]
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all
# Neither Mono nor Gecko is offered for installation when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  flock "$prefix.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || wineboot --init >/dev/null 2>&1'
fi
exec wine "$@"
