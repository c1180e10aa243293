#!/usr/bin/env bash
# The compiler launcher of the targets that compile a precompiled header (see
# quorvel_pch_reproducible in Quorvel.cmake):
#   PchSum.sh <compiler> <source folder> <build folder> -- <launcher and compiler command>
# runs the command and, when it compiles a PCH (-emit-pch ... -o X), writes X.sum beside it.
#
# A PCH holds the absolute paths of its checkout and build folder, so it differs from one
# checkout to the next even where its content is the same, and ccache would never share what is
# compiled against it between checkouts. With pch_external_checksum ccache hashes X.sum instead:
# here the hash of what makes the PCH, with those two folders replaced by fixed names: the
# command's options and the preprocessed header with every definition (-dD) and line marker.
# The sum is removed before the compile and written only after it succeeds, so it is never
# older than its PCH.
set -euo pipefail

compiler=$1
source_dir=$2
build_dir=$3
shift 3
[ "${1:-}" = "--" ] && shift

args=("$@")
out=""
emits_pch=0
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
    -o) out=${args[i + 1]} ;;
    -emit-pch) emits_pch=1 ;;
  esac
done
if [ "$emits_pch" = 0 ] || [ -z "$out" ]; then
  exec "$@"
fi

rm -f "$out.sum"
"$@"

# The compiler's own options, without what names the outputs and the PCH step itself.
compile=()
seen_compiler=0
skip=0
for ((i = 0; i < ${#args[@]}; i++)); do
  a=${args[i]}
  if [ "$seen_compiler" = 0 ]; then
    [ "$a" = "$compiler" ] && seen_compiler=1
    continue
  fi
  if [ "$skip" -gt 0 ]; then
    skip=$((skip - 1))
    continue
  fi
  case "$a" in
    -o | -MT | -MF | -MQ) skip=1 ;;
    -MD | -MMD | -c) ;;
    -Xclang)
      if [ "${args[i + 1]:-}" = "-emit-pch" ]; then
        skip=1
      else
        compile+=("$a")
      fi
      ;;
    *) compile+=("$a") ;;
  esac
done
if [ "$seen_compiler" = 0 ]; then
  echo "PchSum.sh: the compiler $compiler is not in the command" >&2
  exit 1
fi

# The two folders as literal sed patterns (the build folder first: it may lie in the other).
literal() { printf '%s' "$1" | sed 's/[][\\|.^$*&]/\\&/g'; }
neutral=(-e "s|$(literal "$build_dir")|@BUILD@|g" -e "s|$(literal "$source_dir")|@SOURCE@|g")

{
  "$compiler" --version
  printf '%s\n' "${compile[@]}" | sed "${neutral[@]}"
  "$compiler" "${compile[@]}" -E -dD -o - | sed "${neutral[@]}"
} | sha256sum | cut -d' ' -f1 > "$out.sum.tmp"
mv "$out.sum.tmp" "$out.sum"
