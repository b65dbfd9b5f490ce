# WIZARD.BAT: the demo site's odds fetch.
#
# sports runs this before every beep and then reads WIZARD.ALL. A real site fetches the day's card
# from its odds service here; the demo writes it from ODDS.SAMPLE, whose rows carry the
# placeholders TODAY_ and TMRRW_ in their date field (positions 0 to 5, MMDDYY), so the games are
# always today's and tomorrow's. The new file is moved into place whole.
today=$(date +%m%d%y)
tomorrow=$(date -d tomorrow +%m%d%y)
sed -e "s/^TODAY_/$today/" -e "s/^TMRRW_/$tomorrow/" ODDS.SAMPLE > WIZARD.ALL.new &&
  mv -f WIZARD.ALL.new WIZARD.ALL
