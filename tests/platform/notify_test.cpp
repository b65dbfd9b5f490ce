// notify_test.cpp: tests of the notify protocol's sender.
//
// Each address form that the service manager hands over reaches a socket of the test's own, and
// forms it cannot be leave notifying off; the variable itself never reaches the programs started
// after notifyinit. The watchdog time is read whatever its size.
#include "platform/notify.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/capture.h"
#include "tests/support/datagrams.h"
#include "tests/support/scratch.h"

namespace {

TEST(Notify, StatesReachTheManagerAtEitherAddressForm) {
  testsupport::Scratch dir;
  const std::string addresses[] = {
      dir.path("notify"),
      "@sports-notify-test-" + std::to_string(getpid()),
  };
  for (const std::string& address : addresses) {
    testsupport::Listener manager(address);
    setenv("NOTIFY_SOCKET", address.c_str(), 1);
    platform::notifyinit();
    EXPECT_EQ(std::getenv("NOTIFY_SOCKET"), nullptr) << address;
    ASSERT_TRUE(platform::notifying()) << address;
    EXPECT_TRUE(platform::notify("READY=1\nSTATUS=up"));
    EXPECT_TRUE(platform::notify("STOPPING=1"));
    EXPECT_EQ(manager.received(), (std::vector<std::string>{"READY=1\nSTATUS=up", "STOPPING=1"}))
        << address;
  }
}

// A manager that has gone costs a failed send, not a signal or a wait.
TEST(Notify, GoneManagerIsNoError) {
  testsupport::Scratch dir;
  std::string address = dir.path("gone");
  { testsupport::Listener manager(address); }
  setenv("NOTIFY_SOCKET", address.c_str(), 1);
  platform::notifyinit();
  EXPECT_FALSE(platform::notify("WATCHDOG=1"));
}

TEST(Notify, OtherAddressFormsLeaveItOff) {
  for (const char* address : {"", "@", "relative/path", "vsock:2:1234"}) {
    setenv("NOTIFY_SOCKET", address, 1);
    platform::notifyinit();
    EXPECT_FALSE(platform::notifying()) << address;
    EXPECT_FALSE(platform::notify("READY=1")) << address;
    EXPECT_EQ(std::getenv("NOTIFY_SOCKET"), nullptr) << address;
  }
}

// A watchdog time of any size is read without overflow: up to a day as it stands (rounded up to
// whole milliseconds), anything longer as a day, said once on the standard error output.
TEST(Notify, TheWatchdogTimeOfAnySize) {
  testsupport::Scratch dir;
  const std::string address = dir.path("notify");
  testsupport::Listener manager(address);
  const std::string SAID =
      " is out of range: the watchdog is taken as 86400 seconds.\r\n";
  struct Case {
    const char* usec;
    long ms;
    bool said;
  } cases[] = {
      {"1", 1, false},
      {"2000000", 2000, false},
      {"2000001", 2001, false},
      {"86400000000", 86400000, false},
      {"86400000001", 86400000, true},
      {"9223372036854775807", 86400000, true},
      {"9223372036854775808", 86400000, true},
      {"18446744073709551615", 86400000, true},
      {"99999999999999999999999999", 86400000, true},
      {"0", 0, false},
      {"-5", 0, false},
      {"12x", 0, false},
      {"", 0, false},
  };
  for (const Case& c : cases) {
    setenv("NOTIFY_SOCKET", address.c_str(), 1);
    setenv("WATCHDOG_USEC", c.usec, 1);
    unsetenv("WATCHDOG_PID");
    std::string err = testsupport::capturestderr([] { platform::notifyinit(); });
    EXPECT_EQ(platform::watchdogms(), c.ms) << c.usec;
    EXPECT_EQ(err, c.said ? "WATCHDOG_USEC=" + std::string(c.usec) + SAID : "") << c.usec;
    EXPECT_EQ(std::getenv("WATCHDOG_USEC"), nullptr);
    // Said once: the variable is gone, and a second look finds nothing to say.
    EXPECT_EQ(testsupport::capturestderr([] { platform::notifyinit(); }), "") << c.usec;
  }
}

}  // namespace
