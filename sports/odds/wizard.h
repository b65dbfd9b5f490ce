// wizard.h: the odds file reader.
//
// `readwizardfile` reads the day's betting card from the odds file row by row, creating games and
// refreshing their lines.
#pragma once

namespace sports {

// readwizardfile(name): reads the odds file of that name into the table. A missing file changes
// nothing.
void readwizardfile(const char* name);

}  // namespace sports
