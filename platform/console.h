// console.h: the DOS console.
//
// Keys without echo, one at a time, with function and cursor keys as 0 and the PC scan code, and
// output written and flushed at once. The stop signals that end a wait for a key are signals.h's;
// the tone is sound.h's. When standard input is a terminal it is put in raw mode for the run and restored at exit, on a
// fatal signal and around the operator's shell. When it is not a terminal every byte is one key,
// and the end of input means no more keys.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// consoleinit(): sets up the keyboard (raw mode when standard input is a terminal) and arranges
// for the terminal to be restored at exit and on fatal signals, and while the program is stopped
// from outside (SIGTSTP; raw again on SIGCONT). Safe to call more than once.
void consoleinit();

// consolesuspend(), consoleresume(): put the terminal back in its normal mode and return it to raw
// mode, around a program that uses the terminal itself.
void consolesuspend();
void consoleresume();

// kbhit(waitms): true if a key is waiting. With waitms > 0 it waits up to that long for one; after
// the end of a piped input it simply sleeps waitms and returns false.
bool kbhit(int waitms = 0);

// getch(): reads one key, waiting for it. A function or cursor key gives 0 and, at the next call,
// its scan code. Returns -1 when no key can come any more (end of piped input) or a stop signal
// has come (see catchstopsignals in signals.h).
int getch();

// cputs(s), cprintf(fmt, ...): console output on standard output, flushed at once, byte for byte.
void cputs(const char* s);
void cputs(const std::string& s);
void cprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// outputisterminal(): true if standard output is a terminal, false for a pipe, a file or a
// service manager's journal. Cannot fail.
bool outputisterminal();

// consoleoutput(): the number of bytes written to standard output so far by this layer, so a caller
// can tell whether anything else was written since its own last line. Cannot fail.
unsigned long long consoleoutput();

// eputs(s): the same on the standard error output.
void eputs(const std::string& s);

// testkeys(keys): for unit tests: from now on the keys come from this text, one byte a key, as
// from a pipe; when it is used up no more keys come. testkeysleft(): what is not read yet.
void testkeys(const std::string& keys);
std::string testkeysleft();

// keyready(): true when a key is decoded and getch gives it at once (for test keys: while any are
// left). Reads nothing; cannot fail.
bool keyready();

// keywaitfd(): the descriptor a wait for keys watches: standard input while it can still give
// keys; -1 once its end has been read, and while test keys stand in for it. Cannot fail.
int keywaitfd();

}  // namespace platform
