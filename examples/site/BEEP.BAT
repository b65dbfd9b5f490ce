# BEEP.BAT: the demo site's hand-off to the paging transmitter.
#
# sports runs this after every beep, with the word REFRESH when the operator asked for a refresh.
# A real site sends the page files to its transmitter here; the demo only names them, in one short
# line per beep, grouped by kind, and writes the operator's preview of them. Lines end in CR LF
# because the console is in raw mode.
groups=
count() {
  n=0
  for f in $1; do
    [ -f "$f" ] && n=$((n + 1))
  done
  [ "$n" -gt 0 ] && groups="$groups $2:$n"
}
count 'BOX*.OUT' BOX
count 'B_SCORE.OUT' SCORE
count 'B_FINALS.*' FINALS
count 'B_PBP.OUT' PBP
count 'B_INJURY.*' INJURY
count 'B_NEWS.*' NEWS
count 'B_WEATH.*' WEATH
mode=
[ "$1" = REFRESH ] && mode=" REFRESH"
printf 'BEEP.BAT%s would send%s\r\n' "$mode" "${groups:- nothing}"

# The operator's preview of every page as the pager shows it: PREVIEW.HTM beside the pages, for a
# browser left open on it (it reloads itself). PAGEVIEW is looked for on the PATH, where
# scripts/demo puts the build's programs; a site without it just has no preview.
if command -v PAGEVIEW >/dev/null 2>&1; then
  PAGEVIEW . PREVIEW.HTM >/dev/null || printf 'PAGEVIEW failed with exit code %d\r\n' "$?"
fi
