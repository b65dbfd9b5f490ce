// standin.h: the page buffer and line formatters the boards and lists are built on, declared here
// until their own module lands.
#pragma once

#include <cstdint>

#include "sports/core/game.h"

namespace sports {

extern char beepbuff[6500];
extern char* beepnext;
extern int16_t beeplen;
extern int16_t box;

int bprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void bzap();
void bdump(int16_t box);

void printline(game* g);
void printfutureline(game* g);
void printnoscoreline(game* g);
void printsupp(game* g);
void sortlines();

}  // namespace sports
