// wizard.cpp: the odds file reader.
//
// Until the reader is built the odds file is left unread and the table keeps what it has.
#include "sports/odds/wizard.h"

namespace sports {

void readwizardfile(const char*) {}

}  // namespace sports
