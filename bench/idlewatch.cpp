// idlewatch.cpp: the driver of the idle benchmark.
//
// Starts `sports` in the current directory and watches it from outside while it has nothing to
// do, or while stories arrive one at a time. Two measures:
//
//   idlewatch idle MODE SECONDS program [arguments...]
//     MODE is how the program is connected: "end" (standard input /dev/null, at its end from the
//     start, as a service unit gives it; standard output a pipe, the journal), "pipe" (standard
//     input a pipe that stays open and silent; standard output a pipe) or "tty" (both a pseudo
//     terminal, an operator's console) or "attached" (as "end", with one client attached to the
//     console socket, .console in the current directory, and reading all it gets, as an
//     operator's sportsctl attach would). Once the first status line has come and a moment more has
//     passed, counts over SECONDS the program's voluntary context switches (its wake-ups, from
//     /proc/PID/status), the processor time it used (/proc/PID/schedstat, in nanoseconds) and the
//     bytes it wrote to standard output. Prints "SWITCHES CPU-SECONDS BYTES".
//
//   idlewatch stories N feed program [arguments...]
//     Standard input a silent open pipe, standard output /dev/null. N stories are renamed one at a
//     time into the feed directory, each at a random moment 20 to 120 ms after the last was taken;
//     the time from the rename to the story file's deletion is read from a watch on the directory.
//     Prints "MEDIAN-MS WORST-MS" of the N waits.
//
// The program gets SIGTERM at the end and is waited for. Exits 1 when it could not be run or did
// not do what was measured.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The program started, and the descriptors the driver keeps of it.
struct Started {
  pid_t pid = -1;
  int out = -1;  // its standard output (a pipe's or the terminal's reading end), -1 for /dev/null
  int in = -1;   // the writing end of its standard input pipe, held open and silent; -1 if none
};

// start(mode, argv): starts argv with standard input and output as MODE names them ("end",
// "pipe", "tty", or "null": a silent pipe in, /dev/null out). Exits on failure.
Started start(const std::string& mode, char** argv) {
  Started s;
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  int master = -1;
  std::string slave;
  if (mode == "tty") {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
      std::perror("pseudo terminal");
      std::exit(1);
    }
    slave = ptsname(master);
  } else {
    if ((mode == "pipe" || mode == "null") && pipe2(in, O_CLOEXEC) != 0) std::exit(1);
    if (mode != "null" && pipe2(out, O_CLOEXEC) != 0) std::exit(1);
  }
  s.pid = fork();
  if (s.pid < 0) std::exit(1);
  if (s.pid == 0) {
    if (mode == "tty") {
      setsid();
      int fd = open(slave.c_str(), O_RDWR);  // the controlling terminal of the new session
      if (fd < 0) _exit(127);
      dup2(fd, 0);
      dup2(fd, 1);
    } else {
      int null = open("/dev/null", O_RDWR);
      dup2(in[0] >= 0 ? in[0] : null, 0);
      dup2(out[1] >= 0 ? out[1] : null, 1);
    }
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    execv(argv[0], argv);
    _exit(127);
  }
  if (mode == "tty") {
    s.out = master;
  } else {
    if (in[0] >= 0) close(in[0]);
    if (out[1] >= 0) close(out[1]);
    s.in = in[1];
    s.out = out[0];
  }
  return s;
}

// drain(fd, ms, text): reads what fd gives for ms milliseconds, appending it to text. Returns
// false once fd is at its end.
bool drain(int fd, int ms, std::string& text) {
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
    if (left <= 0) return true;
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) continue;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    text.append(buf, static_cast<size_t>(n));
  }
}

// switches(pid): the process's voluntary context switches so far; -1 if it cannot be read.
long switches(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atol(line.c_str() + 24);
  }
  return -1;
}

// cpu(pid): the processor time of the process so far, in nanoseconds; -1 if it cannot be read.
long long cpu(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = -1;
  f >> ns;
  return f ? ns : -1;
}

// finish(s): SIGTERM, then the program waited for.
void finish(const Started& s) {
  kill(s.pid, SIGTERM);
  std::string rest;
  if (s.out >= 0) {
    while (drain(s.out, 100, rest)) {
      int status;
      if (waitpid(s.pid, &status, WNOHANG) == s.pid) return;
    }
  }
  waitpid(s.pid, nullptr, 0);
}

// attachclient(): a client of the console socket in the current directory, attached as sportsctl
// attach would attach it, reading nothing yet; -1 when it cannot connect.
int attachclient() {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, ".console", sizeof addr.sun_path - 1);
  const char hello[] = "sportsctl 1 attach\n";
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      send(fd, hello, sizeof hello - 1, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof hello - 1)) {
    return -1;
  }
  return fd;
}

// drainboth(out, client, ms, text): drain() of the program's output while the client's output is
// read and dropped.
void drainboth(int out, int client, int ms, std::string& text) {
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
    if (left <= 0) return;
    pollfd p[2] = {{out, POLLIN, 0}, {client, POLLIN, 0}};
    if (poll(p, 2, left) <= 0) continue;
    char buf[4096];
    if (p[0].revents) {
      ssize_t n = read(out, buf, sizeof buf);
      if (n > 0) text.append(buf, static_cast<size_t>(n));
    }
    if (p[1].revents && recv(client, buf, sizeof buf, 0) <= 0) return;
  }
}

int idle(const std::string& mode, int seconds, char** argv) {
  bool attached = mode == "attached";
  Started s = start(attached ? "end" : mode, argv);
  std::string out;
  auto until = Clock::now() + std::chrono::seconds(20);
  while (out.find("Ftp ? - ") == std::string::npos && Clock::now() < until) {
    if (!drain(s.out, 50, out)) break;
  }
  if (out.find("Ftp ? - ") == std::string::npos) {
    std::fprintf(stderr, "idlewatch: no status line came\n");
    finish(s);
    return 1;
  }
  drain(s.out, 500, out);  // the start's last writes and the first turns
  int client = -1;
  if (attached) {
    client = attachclient();
    if (client < 0) {
      std::fprintf(stderr, "idlewatch: no console socket to attach to\n");
      finish(s);
      return 1;
    }
    std::string greeting;
    drainboth(s.out, client, 500, greeting);  // the greeting, the status line drawn for it
  }
  long sw0 = switches(s.pid);
  long long cpu0 = cpu(s.pid);
  std::string during;
  if (attached) {
    drainboth(s.out, client, seconds * 1000, during);
  } else {
    drain(s.out, seconds * 1000, during);
  }
  long sw1 = switches(s.pid);
  long long cpu1 = cpu(s.pid);
  finish(s);
  if (sw0 < 0 || sw1 < 0 || cpu0 < 0 || cpu1 < 0) return 1;
  std::printf("%ld %.4f %zu\n", sw1 - sw0, static_cast<double>(cpu1 - cpu0) / 1e9, during.size());
  return 0;
}

int stories(int n, const std::string& feed, char** argv) {
  int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, feed.c_str(), IN_DELETE) < 0) {
    std::perror(feed.c_str());
    return 1;
  }
  Started s = start("null", argv);
  usleep(500000);  // the start: the team table, the dump, the first search of the feed
  std::mt19937 random(2026);
  std::uniform_int_distribution<int> pause(20000, 120000);
  const std::string story = "BC-AZH;NOTES\r\rNothing to see.\r";
  std::vector<double> waits;
  for (int i = 0; i < n; ++i) {
    usleep(static_cast<useconds_t>(pause(random)));
    char name[32];
    std::snprintf(name, sizeof name, "S%05d.TSN", i);
    std::string temp = feed + "/.story", path = feed + "/" + name;
    {
      std::ofstream f(temp, std::ios::binary);
      f << story;
    }
    auto t0 = Clock::now();
    if (rename(temp.c_str(), path.c_str()) != 0) return 1;
    bool gone = false;
    while (!gone) {
      pollfd p = {watch, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) break;
      alignas(inotify_event) char buf[4096];
      ssize_t got = read(watch, buf, sizeof buf);
      for (ssize_t off = 0; off < got;) {
        inotify_event ev;
        std::memcpy(&ev, buf + off, sizeof ev);
        if (ev.len && std::strcmp(buf + off + sizeof ev, name) == 0) gone = true;
        off += static_cast<ssize_t>(sizeof ev + ev.len);
      }
    }
    auto t1 = Clock::now();
    if (!gone) {
      std::fprintf(stderr, "idlewatch: %s was not taken within 5 s\n", name);
      finish(s);
      return 1;
    }
    waits.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  finish(s);
  std::sort(waits.begin(), waits.end());
  std::printf("%.2f %.2f\n", waits[waits.size() / 2], waits.back());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  if (argc >= 5 && std::strcmp(argv[1], "idle") == 0) {
    return idle(argv[2], std::atoi(argv[3]), argv + 4);
  }
  if (argc >= 5 && std::strcmp(argv[1], "stories") == 0) {
    return stories(std::atoi(argv[2]), argv[3], argv + 4);
  }
  std::fprintf(stderr,
               "usage: idlewatch idle end|pipe|tty|attached SECONDS program [arguments...]\n"
               "       idlewatch stories N feed program [arguments...]\n");
  return 2;
}
