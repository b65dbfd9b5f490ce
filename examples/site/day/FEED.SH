# FEED.SH: the wire receiver of the demo day.
#
# Usage: sh day/FEED.SH stories-dir feed-dir, run in the site directory. Drops each story of
# day/SCHEDULE into the feed directory once the clock has reached its time, the way a receiver
# delivers a finished file: written beside it under a hidden name, then renamed into place. Reads
# the clock with `date`, so a clock run fast (faketime) runs the day fast. Ends when every story of
# the schedule is delivered.
stories=$1
feed=$2
mkdir -p "$feed"
left=$(grep -v '^#' day/SCHEDULE)
while [ -n "$left" ]; do
  now=$(date +%H:%M)
  rest=
  while read -r at name; do
    [ -n "$at" ] || continue
    if [ "$at" \< "$now" ] || [ "$at" = "$now" ]; then
      cp "$stories/$name" "$feed/.$name.part" && mv "$feed/.$name.part" "$feed/$name"
    else
      rest="$rest$at $name
"
    fi
  done <<LIST
$left
LIST
  left=$rest
  # Half a minute of the site's clock: a fast clock makes this short too.
  [ -n "$left" ] && sleep 30
done
