#!/usr/bin/env bash
# Checks that delivered programs carry the usual hardening, as readelf shows
# it: position-independent executable, full RELRO (a RELRO segment and
# immediate binding), the stack protector's check and, for programs given
# with --fortified, at least one fortified call.
#   check_hardening.sh [--fortified] PROGRAM [[--fortified] PROGRAM ...]
set -euo pipefail
status=0
fortified=0
for arg in "$@"; do
  if [ "$arg" = "--fortified" ]; then fortified=1; continue; fi
  p="$arg"
  problems=()
  # Read whole first: grep -q would end the pipe early.
  header=$(readelf -hW "$p")
  dynamic=$(readelf -dW "$p")
  segments=$(readelf -lW "$p")
  symbols=$(readelf --dyn-syms -W "$p")
  grep -q 'Type:.*DYN' <<<"$header" || problems+=("not position-independent")
  grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || problems+=("no PIE flag")
  grep -q 'GNU_RELRO' <<<"$segments" || problems+=("no RELRO segment")
  grep -qE 'BIND_NOW|FLAGS.*NOW' <<<"$dynamic" || problems+=("no immediate binding (partial RELRO)")
  grep -q '__stack_chk_fail' <<<"$symbols" || problems+=("no stack protector")
  if [ "$fortified" = 1 ]; then
    grep -qE ' __[a-z_]+_chk(@|$| )' <<<"$symbols" || problems+=("no fortified calls")
  fi
  if [ ${#problems[@]} -gt 0 ]; then
    echo "$p: ${problems[*]}"
    status=1
  else
    echo "$p: hardened"
  fi
  fortified=0
done
exit $status
