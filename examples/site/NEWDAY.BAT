# NEWDAY.BAT: the demo site's new-day hook.
#
# sports runs this at 06:00 with the new date as yyyymmdd. A real site fetches the new schedule
# here. The play-by-play page B_PBP.OUT is a page of the day that sports only ever appends to, so
# the new day starts it afresh: yesterday's is moved aside to B_PBP.OLD (replacing the day
# before's), and the day's first play creates the page anew under its headline. The logs are left
# to logrotate (examples/logrotate/sports). The demo notes the call in NEWDAY.LOG.
if [ -f B_PBP.OUT ]; then
  mv -f B_PBP.OUT B_PBP.OLD
fi
echo "new day $1 at $(date '+%Y-%m-%d %H:%M:%S')" >> NEWDAY.LOG
