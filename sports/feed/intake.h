// intake.h: taking story files from the feed directory into the story buffer.
//
// The feed receiver drops each wire story as one *.TSN file into the feed directory. Once a turn
// the main loop asks `readmore` for the next one: the story file whose name sorts first is read
// into the story buffer, deleted, and handed to the dispatcher between two checks of the game
// table. `createProcessedDir` makes the DONE directory beside the stories.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sports {

constexpr int INBUFFERSIZE = 2001;  // story buffer: 1999 bytes of story, a NUL, one spare
extern char* inbuffer;              // the story buffer, INBUFFERSIZE bytes while the program runs

// readmore(path): takes at most one story file from the feed directory `path` ("" is the root)
// into `inbuffer` and runs checkcookie("before process"), process(inbuffer) and
// checkcookie("after process"). Returns true if a story was taken this turn, false if there was
// none (or no story buffer). Problems with single files go to ERRORS.LOG; it cannot fail.
bool readmore(const std::string& path);

// findOldestFile(path, buffer, bufferlen): takes the story file with the lowest name, not the
// oldest one. It finds the story file in `path` whose name sorts first, reads at most bufferlen - 1
// of its bytes into `buffer` with a NUL behind them, and deletes it, with the five progress
// messages on one console line. Returns 1 when a story was read, 0 when there is none to take;
// `buffer` is then unchanged but for the bytes of a read that failed. Names compare as DOS showed
// them, in upper case, byte by byte. A file that cannot be opened, or whose read fails (an I/O
// error), is passed over and tried again on later turns, after an error line the first time (a
// failed read ends its console line "failed...closing...left for a later turn."); one that cannot
// be deleted is still returned, once, and then set aside, with an error line, until it is seen to
// go or the run ends. One that another process still holds open for writing is passed over without
// a word until it is closed.
int findOldestFile(const std::string& path, char* buffer, size_t bufferlen);

// createProcessedDir(path): makes the DONE directory (there is no PROCESSED one). It prints
// "Creating path/DONE....\r\n" and makes that directory. Returns true if it was made; false when it
// exists already or cannot be made, which is no error. A feed directory `path` that is not there
// (or is no directory) is said on the console and in ERRORS.LOG: "No feed directory path! Its
// stories are taken once it is there."
bool createProcessedDir(const std::string& path);

// intakewait(fd): what the main loop's wait needs from the intake after a turn in which readmore
// took no story. Sets fd to the descriptor that news of the feed directory makes readable (-1
// while the directory is not watched) and returns the milliseconds that may pass before the intake
// must look again by itself: a second at most while a story is left for later (it could not be
// opened or read, or its writer still holds it), a link points to no file yet, or the directory
// cannot be watched or searched whole; else the time until a watch that heard nothing looks
// whether the feed path still names the directory it watches (DirWatch::QUIETMS, five seconds
// after its last news); 0 before the first turn. Cannot fail.
int64_t intakewait(int& fd);

// checkfeedpath(): called by the main loop at each beep: the intake's next turn looks whether the
// feed path still names the directory it watches, and if it has come to name another (a link to
// it swapped, a parent moved and made again), watches that one and searches it in full. Cannot
// fail.
void checkfeedpath();

// intakereset(): forgets what the intake knows of its feed directory (the names waiting, those set
// aside, those it could not open) and stops watching it. For tests.
void intakereset();

}  // namespace sports
