// notify_test.cpp: tests of the notify protocol's sender.
//
// Each address form that the service manager hands over reaches a socket of the test's own, and
// forms it cannot be leave notifying off; the variable itself never reaches the programs started
// after notifyinit.
#include "platform/notify.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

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

}  // namespace
