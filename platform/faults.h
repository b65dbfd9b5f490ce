// faults.h: the fault seam, through which a test makes one of the layer's file calls fail.
//
// Every open, read, write, rename and unlink that the layer makes on a program's files goes
// through the calls below (faultopen, faultread, ...). In a program they are the system calls
// themselves. A test arms a fault first: the nth call of a kind from then on fails with a given
// errno, or (for a read or a write) comes back short, so that what a full disk, an I/O error or a
// rename refused does to a page, a dump or a story is tried in-process, without a full disk or a
// tracer. A fault fires once; the calls before and after it go through untouched.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace platform {

// The kinds of call the seam counts and can make fail.
enum class FaultOp { Open, Read, Write, Rename, Unlink };

// armfault(op, nth, err): the nth call of op from now (1 the very next) fails with errno err,
// doing nothing. Replaces any fault armed for op before. Cannot fail.
void armfault(FaultOp op, int nth, int err);
// armshort(op, nth): the nth read or write from now moves fewer bytes than asked: half of them
// (none when only one was asked), as a disk filling up or a signal would make it. Cannot fail.
void armshort(FaultOp op, int nth);
// clearfaults(): disarms every fault and sets the counts back to 0. Cannot fail.
void clearfaults();
// faultcalls(op): how many calls of op have gone through the seam since the last clearfaults.
int faultcalls(FaultOp op);
// faultpending(op): true while a fault armed for op has not fired yet.
bool faultpending(FaultOp op);

// The calls of the layer, each as the system call of the same name, unless a fault fires:
// then -1 with errno set, or a short count.
int faultopen(const char* path, int flags, mode_t mode = 0);
int faultopenat(int dirfd, const char* path, int flags, mode_t mode = 0);
// faultmkostemp(tmpl, flags): as mkostemp, counted as an open.
int faultmkostemp(char* tmpl, int flags);
ssize_t faultread(int fd, void* buf, size_t n);
ssize_t faultwrite(int fd, const void* buf, size_t n);
int faultrename(const char* from, const char* to);
int faultunlink(const char* path);

}  // namespace platform
