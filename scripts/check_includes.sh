#!/usr/bin/env bash
# Checks the floor plan of docs/architecture.md: every project include of engine/, src/, frontend/, tools/ and
# app/ must point to its own room or to a lower floor. Prints each offending line and exits 1; exits 0 when
# the plan holds. With --rings it also lists the rings left inside rooms: groups of file pairs (a header and
# its source) that include each other round, which the floors cannot forbid.
#   scripts/check_includes.sh [--rings] [ROOT]     (ROOT: the tree to check, default the repository)
set -euo pipefail
rings=0
if [ "${1:-}" = "--rings" ]; then rings=1; shift; fi
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
plan="$root/docs/architecture.md"
[ -f "$plan" ] || { echo "check_includes: no floor plan at $plan" >&2; exit 2; }

dirs=()
for d in engine src frontend tools app; do [ -d "$root/$d" ] && dirs+=("$d"); done
files=$(cd "$root" && find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

# awk gets the plan first (the "floors" block), then "FILE<TAB>LINE<TAB>TARGET" for every include.
{
  awk '/^```floors/{on=1; next} /^```/{on=0} on && !/^#/ && NF >= 3 {print "PLAN\t" $0}' "$plan"
  # shellcheck disable=SC2086  # file names have no spaces
  (cd "$root" && awk '
    FNR == 1 { print "FILE\t" FILENAME }
    /^[ \t]*#[ \t]*include[ \t]*"/ {
      t = $0; sub(/^[^"]*"/, "", t); sub(/".*$/, "", t)
      print "INC\t" FILENAME "\t" FNR "\t" t
    }' $files)
} | awk -v rings="$rings" -F'\t' '
function roomOf(path,    i, best, bestLen) {
    best = ""; bestLen = 0
    for (i = 1; i <= nPaths; ++i) {
        p = paths[i]
        if (substr(path, 1, length(p)) == p && length(p) > bestLen) { best = pathRoom[i]; bestLen = length(p) }
    }
    return best
}
function pairOf(path) { sub(/\.(h|cpp)$/, "", path); return path }
# Strongly connected components (Tarjan) of the pair graph: each component of two or more pairs is a ring.
function visit(v,    i, w, n, ring) {
    index_[v] = low[v] = ++counter; stack[++depth] = v; onStack[v] = 1
    n = adjCount[v]
    for (i = 1; i <= n; ++i) {
        w = adj[v, i]
        if (!(w in index_)) { visit(w); if (low[w] < low[v]) low[v] = low[w] }
        else if (onStack[w] && index_[w] < low[v]) low[v] = index_[w]
    }
    if (low[v] == index_[v]) {
        ring = ""; n = 0
        do { w = stack[depth--]; onStack[w] = 0; ring = ring " " w; ++n } while (w != v)
        if (n > 1) print "ring of " n " pairs in " roomOf(v ".h") ":" ring
    }
}
$1 == "PLAN" {
    split($2, f, /[ \t]+/)
    floor = f[1]; room = f[2]
    if (room in floorOf) { print "check_includes: room " room " is listed twice"; bad = 1 }
    floorOf[room] = floor + 0
    for (i = 3; i in f; ++i) { paths[++nPaths] = f[i]; pathRoom[nPaths] = room }
    next
}
$1 == "FILE" {
    r = roomOf($2)
    if (r == "") { print $2 ": not on the floor plan (docs/architecture.md)"; bad = 1 }
    pairs[pairOf($2)] = 1
    next
}
$1 == "INC" {
    file = $2; line = $3; target = $4
    if (target !~ /^(engine|src|frontend|tools|app)\//) next
    from = roomOf(file); to = roomOf(target)
    if (from == "" || to == "") next
    if (to != from && floorOf[to] >= floorOf[from]) {
        how = floorOf[to] > floorOf[from] ? "points up" : "crosses to a neighbour on the same floor"
        printf "%s:%s: #include \"%s\" %s (%s, floor %d -> %s, floor %d)\n", file, line, target, how, from, floorOf[from], to, floorOf[to]
        bad = 1
    }
    a = pairOf(file); b = pairOf(target)
    if (a != b && !((a, b) in edge)) { edge[a, b] = 1; adj[a, ++adjCount[a]] = b }
    next
}
END {
    if (rings) for (v in pairs) if (!(v in index_)) visit(v)
    exit bad
}'
