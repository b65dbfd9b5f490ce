# WIZARD.BAT: the demo site's odds fetch.
#
# sports runs this before every beep and then reads WIZARD.ALL. A real site fetches the day's card
# from its odds service here; the demo writes it from ODDS.SAMPLE, or from ODDS.LATE from noon on
# (two games' lines have moved by then). Their rows carry the placeholders TODAY_ and TMRRW_ in
# their date field (positions 0 to 5, MMDDYY), so the games are always today's and tomorrow's.
# The new file is moved into place whole. Each fetch is noted in WIZARD.LOG with the time.
card=ODDS.SAMPLE
[ "$(date +%H)" -ge 12 ] && [ -f ODDS.LATE ] && card=ODDS.LATE
today=$(date +%m%d%y)
tomorrow=$(date -d tomorrow +%m%d%y)
sed -e "s/^TODAY_/$today/" -e "s/^TMRRW_/$tomorrow/" "$card" > WIZARD.ALL.new &&
  mv -f WIZARD.ALL.new WIZARD.ALL
echo "$(date +%H:%M:%S) $card" >> WIZARD.LOG
