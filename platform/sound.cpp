// sound.cpp: the PC speaker, as the console's bell and a pause.
#include "platform/sound.h"

#include "platform/clock.h"
#include "platform/console.h"

namespace platform {

void tone(int, int ms) {
  cputs("\a");
  sleepms(ms);
}

}  // namespace platform
