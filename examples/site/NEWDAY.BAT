# NEWDAY.BAT: the demo site's new-day hook.
#
# sports runs this at 06:00 with the new date as yyyymmdd. A real site rotates its logs or fetches
# the new schedule here; the demo notes the call in NEWDAY.LOG.
echo "new day $1 at $(date '+%Y-%m-%d %H:%M:%S')" >> NEWDAY.LOG
