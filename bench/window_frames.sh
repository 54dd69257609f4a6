#!/bin/sh
# A minute of seeded autoplay in the window, RUNS times (5 unless told), each frame's drawing
# taken as its median over the runs: one run's frames swing by a third on a shared machine,
# while the same seed draws the same frames every time. Prints the frame log's summary of the
# merged frames. Needs xvfb-run when there is no screen.
#   bench/window_frames.sh [RUNS] [GAME]
set -eu
runs=${1:-5}
game=${2:-build/trambolt}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
in_window() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi
}
i=1
while [ "$i" -le "$runs" ]; do
  mkdir "$work/data$i"
  in_window "$game" --data-dir "$work/data$i" --grant gameGuide=NO --seed 7 --autoplay \
    --screenshot "$work/end$i.png" --frames 3720 --frame-log "$work/frames$i.txt" >/dev/null 2>&1
  i=$((i + 1))
done
# Columns: frame tick_ms draw_cpu_ms ... appended (7th).
cat "$work"/frames*.txt | awk -v runs="$runs" -v after=6 '
  function median(list, n,   i, j, t) {
    for (i = 2; i <= n; i++) { t = list[i]; for (j = i - 1; j >= 1 && list[j] > t; j--) list[j + 1] = list[j]; list[j + 1] = t }
    return list[int(n / 2) + 1]
  }
  /^#/ { next }
  { n[$1]++; cost[$1, n[$1]] = $3; if ($7 > 0) appended[$1] = 1; if ($1 > last) last = $1 }
  END {
    for (f = 1; f <= last; f++) { for (r = 1; r <= n[f]; r++) one[r] = cost[f, r]; merged[f] = median(one, n[f]) }
    # Loading ends with the frame that builds the first chain.
    for (start = 1; start <= last && !appended[start]; start++) {}
    count = 0
    for (f = start + 1; f <= last; f++) all[++count] = merged[f]
    middle = median(all, count)
    worst = 0; appends = 0; k = 0
    for (f = start + 1; f <= last; f++) {
      if (!appended[f]) continue
      appends++
      if (merged[f] > worst) { worst = merged[f]; worstFrame = f }
      m = 0
      for (g = f + 1; g <= f + after && g <= last; g++) next6[++m] = merged[g]
      if (m > 0) against[++k] = merged[f] / median(next6, m)
    }
    printf "%d runs, %d frames after loading, %d appending a segment; median draw_cpu %.3f ms, worst appending frame %.3f ms (frame %d), %.2f x the median; an appending frame %.2f x the frames after it\n", runs, count, appends, middle, worst, worstFrame, worst / middle, median(against, k)
  }'
