// faults.cpp: the fault seam.
//
// One slot per kind of call: a countdown to the call that fails, what it does then, and the
// calls counted. Nothing is armed in a program, so each call costs one test of a counter.
#include "platform/faults.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

struct Slot {
  int countdown = 0;  // calls until the fault fires; 0 when none is armed
  int err = 0;        // the errno it fails with; 0 for a short count
  int calls = 0;
};

constexpr int KINDS = 5;
Slot slots[KINDS];

Slot& slotof(FaultOp op) { return slots[static_cast<int>(op)]; }

// fires(op, err, isshort): counts a call of op and says whether the fault armed for it fires now,
// with what it does. False (the call goes through) when none is armed or it is not yet its turn.
bool fires(FaultOp op, int& err, bool& isshort) {
  Slot& s = slotof(op);
  ++s.calls;
  if (s.countdown == 0 || --s.countdown > 0) return false;
  err = s.err;
  isshort = s.err == 0;
  return true;
}

// failcall(op): for the calls that cannot come back short: true when the fault fires now, with
// errno set to its error (EIO for a short count armed by mistake).
bool failcall(FaultOp op) {
  int err = 0;
  bool isshort = false;
  if (!fires(op, err, isshort)) return false;
  errno = isshort ? EIO : err;
  return true;
}

}  // namespace

void armfault(FaultOp op, int nth, int err) {
  Slot& s = slotof(op);
  s.countdown = nth > 0 ? nth : 1;
  s.err = err != 0 ? err : EIO;
}

void armshort(FaultOp op, int nth) {
  Slot& s = slotof(op);
  s.countdown = nth > 0 ? nth : 1;
  s.err = 0;
}

void clearfaults() {
  for (Slot& s : slots) s = Slot{};
}

int faultcalls(FaultOp op) { return slotof(op).calls; }

bool faultpending(FaultOp op) { return slotof(op).countdown > 0; }

int faultopen(const char* path, int flags, mode_t mode) {
  if (failcall(FaultOp::Open)) return -1;
  return ::open(path, flags, mode);
}

int faultopenat(int dirfd, const char* path, int flags, mode_t mode) {
  if (failcall(FaultOp::Open)) return -1;
  return ::openat(dirfd, path, flags, mode);
}

int faultmkostemp(char* tmpl, int flags) {
  if (failcall(FaultOp::Open)) return -1;
  return ::mkostemp(tmpl, flags);
}

ssize_t faultread(int fd, void* buf, size_t n) {
  int err = 0;
  bool isshort = false;
  if (fires(FaultOp::Read, err, isshort)) {
    if (!isshort) {
      errno = err;
      return -1;
    }
    n /= 2;
    if (n == 0) return 0;
  }
  return ::read(fd, buf, n);
}

ssize_t faultwrite(int fd, const void* buf, size_t n) {
  int err = 0;
  bool isshort = false;
  if (fires(FaultOp::Write, err, isshort)) {
    if (!isshort) {
      errno = err;
      return -1;
    }
    n /= 2;
    if (n == 0) {
      errno = ENOSPC;  // a write that moves nothing is a full disk
      return -1;
    }
  }
  return ::write(fd, buf, n);
}

int faultrename(const char* from, const char* to) {
  if (failcall(FaultOp::Rename)) return -1;
  return ::rename(from, to);
}

int faultunlink(const char* path) {
  if (failcall(FaultOp::Unlink)) return -1;
  return ::unlink(path);
}

}  // namespace platform
