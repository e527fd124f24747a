#!/usr/bin/env bash
# A compiler launcher (CMake's <LANG>_COMPILER_LAUNCHER) that checks a source instead of compiling
# it: the compiler's -c becomes -fsyntax-only (every error and warning of the source, its
# templates instantiated, no code generated), its dependency file is written as before, and the
# object the build expects is an empty file. Precompiled headers are built as they are.
set -euo pipefail
args=()
object=""
check=1
while [ $# -gt 0 ]; do
  case "$1" in
    -emit-pch) check=0; args+=("$1") ;;
    -o) object="$2"; args+=("$1" "$2"); shift ;;
    *) args+=("$1") ;;
  esac
  shift
done
if [ "$check" = 0 ] || [ -z "$object" ]; then
  exec "${args[@]}"
fi
checked=()
skip=0
for arg in "${args[@]}"; do
  if [ "$skip" = 1 ]; then skip=0; continue; fi
  case "$arg" in
    -c) checked+=(-fsyntax-only) ;;
    -o) skip=1 ;;
    *) checked+=("$arg") ;;
  esac
done
"${checked[@]}"
: >"$object"
