# BEEP.BAT: the demo site's hand-off to the paging transmitter.
#
# sports runs this after every beep, with the word REFRESH when the operator asked for a refresh.
# It chains the batch-file tools as a site does (they must be on the PATH):
#   - every box page whose text changed since the last beep is copied into sendq/ (sports rewrites
#     all of them on every beep, and a rewrite alone makes a file due again); there ARCHPICK picks
#     the first one in name order not sent since it changed, and PAGEPACK frames it as a paging
#     packet in outbox/, three pages a beep; once all are sent the round starts again at the first;
#   - TICKGATE 15: on the quarter hour ROWCYCLE puts the next line of ANNOUNCE.TXT into
#     B_ANNC.OUT, and that page is packed too;
#   - CLOCKHIT 13 and WEEKPICK 1 2 3 4 5: at 13:00 on weekdays the score board is packed too.
# Every packet outbox/NNNNN.PKT lies beside the page it was made from, outbox/NNNNN.<page name>.
# The tools' own lines go to SEND.LOG; the console gets one line per beep naming the kinds and
# numbers of page files there are, in CR LF because the console is in raw mode. Last, PAGEVIEW
# writes the operator's preview of every page.
mkdir -p outbox
seq=$(cat outbox/SEQ 2>/dev/null || echo 0)

# pack FILE NAME: one packet of FILE, kept beside a copy of the page under NAME.
pack() {
  seq=$((seq + 1))
  n=$(printf '%05d' "$seq")
  cp "$1" "outbox/$n.$2" &&
    PAGEPACK "outbox/$n.$2" "outbox/$n.PKT" "$(printf '000102000%03d' $((seq % 1000)))" >> SEND.LOG
}

mkdir -p sendq
for page in BOX*.OUT; do
  [ -f "$page" ] || continue
  cmp -s "$page" "sendq/$page" || cp "$page" "sendq/$page"
done
for page in sendq/BOX*.OUT; do
  [ -f "$page" ] && ! [ -f "${page#sendq/}" ] && rm -f "$page"
done

i=0
while [ "$i" -lt 3 ]; do
  # ARCHPICK works on names of the current directory.
  name=$(cd sendq && ARCHPICK 'BOX*.OUT' ../outbox/PICKED | tee -a ../SEND.LOG | tr -d '\r' |
    sed -n 's/^Matched //p')
  [ -n "$name" ] && [ -f outbox/PICKED ] || break
  pack outbox/PICKED "$name"
  rm -f outbox/PICKED
  i=$((i + 1))
done

if ! TICKGATE 15 >> SEND.LOG; then
  ROWCYCLE ANNOUNCE.TRK ANNOUNCE.TXT B_ANNC.OUT >> SEND.LOG && pack B_ANNC.OUT B_ANNC.OUT
fi
if ! CLOCKHIT 13 >> SEND.LOG && ! WEEKPICK 1 2 3 4 5 >> SEND.LOG && [ -f B_SCORE.OUT ]; then
  pack B_SCORE.OUT B_SCORE.OUT
fi
echo "$seq" > outbox/SEQ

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
# BEEP.LOG: the time of each beep and the number of the last packet made by then.
echo "$(date +%H:%M:%S)$mode $seq" >> BEEP.LOG
printf 'BEEP.BAT%s: %s packets so far; pages%s\r\n' "$mode" "$seq" "${groups:- none}"

# The operator's preview of every page as the pager shows it: PREVIEW.HTM beside the pages, for a
# browser left open on it (it reloads itself). PAGEVIEW is looked for on the PATH, where
# scripts/demo puts the build's programs; a site without it just has no preview.
if command -v PAGEVIEW >/dev/null 2>&1; then
  PAGEVIEW . PREVIEW.HTM >/dev/null || printf 'PAGEVIEW failed with exit code %d\r\n' "$?"
fi
