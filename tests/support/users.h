// users.h: a second user for the tests of what one user may do to another's files.
//
// The links and permissions tests need a user other than the one running them: the link of a
// stranger in a shared directory, a directory the program may not read. seconduser() gives the
// account sportstest, made with useradd when it is missing. CTest runs tests in parallel, so two
// tests may want it made at once: the making is done under a lock, and a test that finds the
// account made while it waited takes it as it is.
#pragma once

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testsupport {

constexpr const char* SECONDUSER = "sportstest";

// The second user, or why there is none.
struct SecondUser {
  bool ok = false;
  uid_t uid = 0;
  gid_t gid = 0;
  std::string why;  // when not ok: what the test's skip message says
};

namespace usersdetail {

inline bool lookup(SecondUser& u) {
  struct passwd* pw = getpwnam(SECONDUSER);
  if (pw == nullptr) return false;
  u.ok = true;
  u.uid = pw->pw_uid;
  u.gid = pw->pw_gid;
  return true;
}

}  // namespace usersdetail

// seconduser(): the account sportstest, made (with a group of its own, no home directory and no
// login shell) when it is missing. Not ok, with the reason, when the test does not run as root or
// useradd cannot make the account.
inline SecondUser seconduser() {
  SecondUser u;
  if (usersdetail::lookup(u)) return u;
  if (geteuid() != 0) {
    u.why = "needs root to make the second user " + std::string(SECONDUSER);
    return u;
  }
  // One maker at a time; whoever comes second finds the account there.
  int lock = open("/tmp/sportstest-useradd.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock >= 0) flock(lock, LOCK_EX);
  if (!usersdetail::lookup(u)) {
    std::string cmd = std::string("useradd --no-create-home --user-group --shell /usr/sbin/nologin ") +
                      SECONDUSER + " >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    if (!usersdetail::lookup(u)) {
      u.why = "cannot make the second user " + std::string(SECONDUSER) + " (useradd exit " +
              std::to_string(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1) + ")";
    }
  }
  if (lock >= 0) close(lock);
  return u;
}

}  // namespace testsupport
