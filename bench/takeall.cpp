// takeall.cpp: the driver of the intake and story benchmarks.
//
// Starts `sports` in the directory given, with the arguments given and its console going to
// /dev/null, watches its feed directory until N story files have gone from it, then types Q and
// waits for the program to end. A file is deleted when the program has read it, and the key is
// read at the start of the next turn, once that story's processing has ended, so the time runs
// from the start of the program to its end after the Nth story. A driver of its own, so that the
// time measured is the program's: not a shell's, nor that of a reader woken by every console
// write (the plain loop it is set beside writes nothing).
//
// usage: takeall N dir feed program [arguments...], feed relative to dir; exits with the program's
// exit code, 1 when it could not be run or ended before N stories were taken.
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// anyfile(dir): true while the directory holds an entry other than a directory.
bool anyfile(const char* dir) {
  DIR* d = opendir(dir);
  if (d == nullptr) return false;
  bool found = false;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] != '.' && e->d_type != DT_DIR) {
      found = true;
      break;
    }
  }
  closedir(d);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: takeall N dir feed program [arguments...]\n");
    return 2;
  }
  long n = std::atol(argv[1]);
  if (chdir(argv[2]) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  // The watch is set before the program starts, so no deletion is missed.
  int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0 || inotify_add_watch(watch, argv[3], IN_DELETE | IN_MOVED_FROM) < 0) {
    std::perror(argv[3]);
    return 1;
  }
  int keys[2];
  if (pipe2(keys, O_CLOEXEC) != 0) return 1;
  pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(keys[0], 0) < 0 || dup2(null, 1) < 0) _exit(127);
    execv(argv[4], argv + 4);
    _exit(127);
  }
  close(keys[0]);

  // The watch is read every LOOKUS without waiting on it: a reader waiting on it would be woken
  // by every deletion, and waking it would be charged to the program's unlink.
  constexpr useconds_t LOOKUS = 500;
  long gone = 0;
  bool overflowed = false;
  bool typed = false;
  int status = 0;
  bool ended = false;
  alignas(inotify_event) char buf[65536];
  while (!ended) {
    if (!typed && gone >= n) {
      typed = write(keys[1], "Q", 1) == 1;
      close(keys[1]);
      if (!typed) break;
    }
    if (!typed) {
      usleep(LOOKUS);
      for (ssize_t r; (r = read(watch, buf, sizeof buf)) > 0;) {
        for (char* at = buf; at < buf + r;) {
          auto* e = reinterpret_cast<inotify_event*>(at);
          if (e->mask & IN_Q_OVERFLOW) {
            overflowed = true;
          } else if (!(e->mask & IN_ISDIR)) {
            ++gone;
          }
          at += sizeof(inotify_event) + e->len;
        }
      }
      // A queue that overflowed has lost count: the files are gone when none is left.
      if (overflowed && !anyfile(argv[3])) gone = n;
    }
    // Once Q is typed, wait for the end; before, see now and then whether the program has ended.
    pid_t w = waitpid(child, &status, typed ? 0 : WNOHANG);
    ended = w == child || (w < 0 && errno != EINTR);
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  if (!typed) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
