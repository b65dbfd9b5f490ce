// sound.h: the PC speaker.
//
// The console had a speaker that the programs sounded for a while at a pitch; on Linux the
// console's bell stands in for it, and the while is a pause.
#pragma once

namespace platform {

// tone(hz, ms): the speaker: the BEL character on the console, then a pause of ms milliseconds
// (cut short by a stop signal, as sleepms is). The pitch is not heard. Cannot fail.
void tone(int hz, int ms);

}  // namespace platform
