// fulldisk.h: a disk that fills up, for the tests of what a full disk leaves behind.
//
// A FullDisk lets this process write files of at most a given size for as long as it lives, as a
// disk with that much room left would: a write past the size fails, after a short write up to
// it. The signal the kernel sends for such a write (SIGXFSZ) is ignored meanwhile, so the write
// fails with EFBIG instead of ending the test. Both are put back when it goes.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace testsupport {

class FullDisk {
 public:
  explicit FullDisk(rlim_t room) {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ign, &oldsignal_);
    getrlimit(RLIMIT_FSIZE, &oldlimit_);
    struct rlimit small = oldlimit_;
    small.rlim_cur = room;
    ok_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &oldlimit_);
    sigaction(SIGXFSZ, &oldsignal_, nullptr);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  // ok(): the limit is in force.
  bool ok() const { return ok_; }

 private:
  struct rlimit oldlimit_ {};
  struct sigaction oldsignal_ {};
  bool ok_ = false;
};

}  // namespace testsupport
