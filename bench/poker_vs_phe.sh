#!/usr/bin/env bash
# The best five of seven against phe (a general poker evaluator from the npm registry, used
# here only as a yardstick) on the same deals, in one run: prints both rates and their ratio.
#   bench/poker_vs_phe.sh [BUILD_DIR]      (default build/release)
# phe is installed with npm into BUILD_DIR/phe the first time; without node or npm, or when
# the install fails, the comparison is skipped with a message.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build/release}" && pwd)"
deals_tool="$build/bench/poker_deals"
if ! command -v node >/dev/null 2>&1; then
  echo "poker_vs_phe: node is not installed; comparison skipped"
  exit 0
fi
if [ ! -x "$deals_tool" ]; then
  echo "poker_vs_phe: $deals_tool is missing; build first (make build)" >&2
  exit 1
fi
phe="$build/phe"
if [ ! -f "$phe/node_modules/phe/package.json" ]; then
  if ! command -v npm >/dev/null 2>&1 || ! (mkdir -p "$phe" && cd "$phe" && npm install --silent --no-audit --no-fund phe >/dev/null 2>&1); then
    echo "poker_vs_phe: could not install phe with npm; comparison skipped"
    exit 0
  fi
fi
deals="$build/poker_deals.txt"
lib_line=$("$deals_tool" --count 100000 --seed 7 --out "$deals")
phe_line=$(node "$here/poker_vs_phe.mjs" "$deals" "$phe/node_modules/phe")
echo "$lib_line"
echo "$phe_line"
lib_rate=$(sed -E 's/.* ([0-9]+) deals\/s.*/\1/' <<<"$lib_line")
phe_rate=$(sed -E 's/.* ([0-9]+) deals\/s.*/\1/' <<<"$phe_line")
awk -v a="$lib_rate" -v b="$phe_rate" 'BEGIN { printf "ratio library / phe: %.2f\n", a / b }'
