#!/usr/bin/env bash
# bench/dtd2evt_vs_onsgmls.sh [BUILD_DIR [RUNS]]
# Times dtd2evt on DocBook 4.1 (a doctype wrapper naming the installed DTD,
# into a binary event file) against onsgmls -s on a stub document that uses
# the same DTD through the system catalog. The two alternate, RUNS times
# each (default 9), so that a change in the machine's load falls on both;
# prints each median in milliseconds and the ratio onsgmls / dtd2evt (above
# 1 when dtd2evt is the faster).
set -euo pipefail
build=${1:-build}
runs=${2:-9}
dtd2evt=$build/bin/dtd2evt
docbook=/usr/share/sgml/docbook/dtd/4.1
for need in "$dtd2evt" "$docbook/docbook.dtd" "$docbook/docbook.dcl"; do
  [ -e "$need" ] || { echo "$0: $need is not there" >&2; exit 1; }
done
command -v onsgmls >/dev/null || { echo "$0: onsgmls is not there (package opensp)" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
doctype="<!DOCTYPE book PUBLIC \"-//OASIS//DTD DocBook V4.1//EN\" \"$docbook/docbook.dtd\" []>"
printf '%s\n' "$doctype" >"$scratch/wrapper.sgm"
printf '%s\n<book><title>t</title><chapter><title>c</title><para>x</para></chapter></book>\n' \
  "$doctype" >"$scratch/stub.sgm"

# Microseconds that one run of the command takes; the command must succeed.
elapsed() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || { echo "$0: failed: $*" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

ours=() theirs=()
for ((i = 0; i < runs; i++)); do
  ours+=("$(elapsed "$dtd2evt" "$scratch/wrapper.sgm" "$scratch/docbook.evt")")
  theirs+=("$(elapsed onsgmls -s -c /etc/sgml/catalog "$docbook/docbook.dcl" "$scratch/stub.sgm")")
done
ours_median=$(printf '%s\n' "${ours[@]}" | median)
theirs_median=$(printf '%s\n' "${theirs[@]}" | median)
awk -v o="$ours_median" -v t="$theirs_median" -v n="$runs" 'BEGIN {
  printf "DocBook 4.1, %d runs each, alternated\n", n
  printf "dtd2evt      median %8.1f ms\n", o / 1000
  printf "onsgmls -s   median %8.1f ms\n", t / 1000
  printf "ratio onsgmls / dtd2evt %.2f\n", t / o
}'
