// memory_test.cpp: the free memory figure is the system's, in bytes.
#include "platform/memory.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Memory, CoreleftIsTheAvailableMemory) {
  unsigned long bytes = coreleft();
  EXPECT_GT(bytes, 1024UL * 1024UL);
}
