#!/usr/bin/env bash
# The moc that Qt's code generation runs (see quorvel_moc_project_includes in Quorvel.cmake):
#   MocProjectIncludes.sh <moc> <kept folder>... -- <moc arguments>
# runs moc with only the include folders at or below a kept folder (the project's source and
# build folders, Qt's headers).
#
# moc reads every header it can find through its include folders. The C++ library and system
# headers a source pulls in through Qt come to several hundred more and cost moc most of its
# time (about 14 CPU seconds for one test source, against under 2 without them), though moc
# needs nothing from them: what it writes is the same. Qt's own headers stay in reach, as they
# name the headers moc must include for the types they only declare (Q_MOC_INCLUDE).
set -euo pipefail

moc=$1
shift
kept=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  kept+=("$1")
  shift
done
[ "${1:-}" = "--" ] && shift

args=()
for a in "$@"; do
  if [[ "$a" == -I* ]]; then
    dir=${a#-I}
    for k in "${kept[@]}"; do
      if [ "$dir" = "$k" ] || [[ "$dir" == "$k"/* ]]; then
        args+=("$a")
        break
      fi
    done
  else
    args+=("$a")
  fi
done
exec "$moc" "${args[@]}"
