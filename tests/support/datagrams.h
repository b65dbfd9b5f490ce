// datagrams.h: a Unix datagram socket that a test listens on, as a service manager does.
//
// A Listener binds a socket to an address of the notify protocol's forms (a path, or "@name" in
// the abstract namespace) and hands back every datagram that has arrived, in order, without
// waiting. The socket is closed and its path removed when the Listener goes.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

class Listener {
 public:
  explicit Listener(const std::string& address) : address_(address) {
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    if (fd_ < 0 || address.empty() || address.size() >= sizeof sa.sun_path) {
      throw std::runtime_error("no socket for " + address);
    }
    std::memcpy(sa.sun_path, address.data(), address.size());
    bool abstract = address[0] == '@';
    if (abstract) sa.sun_path[0] = '\0';
    auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size() + !abstract);
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&sa), len) != 0) {
      close(fd_);
      throw std::runtime_error("cannot bind " + address);
    }
  }
  ~Listener() {
    close(fd_);
    if (address_[0] != '@') unlink(address_.c_str());
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // received(): every datagram that came since the last call, oldest first.
  std::vector<std::string> received() {
    std::vector<std::string> all;
    char buf[4096];
    for (ssize_t n; (n = recv(fd_, buf, sizeof buf, 0)) >= 0;) all.emplace_back(buf, size_t(n));
    return all;
  }

 private:
  std::string address_;
  int fd_ = -1;
};

}  // namespace testsupport
