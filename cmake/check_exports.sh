#!/usr/bin/env bash
# check_exports.sh LIBRARY VERSION_SCRIPT
# Fails unless the library's defined dynamic symbols are exactly the names in
# the version script's global: list. Version-node symbols (type A) are not
# functions and are left out.
set -euo pipefail
lib=$1 script=$2
want=$(awk '/global:/{g=1; sub(/.*global:/, "")} /local:/{g=0} g' "$script" |
       tr ';' '\n' | tr -d ' \t{}' | grep -v '^$' | sort -u)
have=$(nm -D --defined-only "$lib" | awk '$2 != "A" {print $3}' | sed 's/@.*//' | sort -u)
if [ "$want" != "$have" ]; then
  echo "exports of $lib differ from $script"
  diff <(printf '%s\n' "$want") <(printf '%s\n' "$have") || true
  exit 1
fi
echo "$lib exports: $(echo $have)"
