#!/usr/bin/env bash
# readme_command.sh SG2PRS README
# Runs the README's conversion command (the first code block from its sg2prs
# on, with the given sg2prs) in a scratch directory that sees the bundled
# samples, and compares what it prints with the README's second code block.
set -euo pipefail
sg2prs=$1 readme=$2
root=$(cd "$(dirname "$readme")" && pwd)
block() { awk -v n="$1" '/^```/{c++; next} c==2*n-1' "$readme"; }
command=$(block 1 | grep -o 'build/bin/sg2prs .*' | sed 's|^build/bin/sg2prs ||')
expected=$(block 2)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
ln -s "$root/samples" "$scratch/samples"
cd "$scratch"
set +e
actual=$(SG2PRS="$sg2prs" bash -c "\"\$SG2PRS\" $command" 2>&1)
set -e
if [ "$actual" != "$expected" ]; then
  echo "the README's command printed something else:"
  diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
  exit 1
fi
echo "README command prints what the README says"
