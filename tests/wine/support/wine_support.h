// Shared pieces of the Wine tests: where the service lies, and a started
// service for a test to use.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/client.h"

namespace qvtest {

// quorv32.exe of this build tree.
std::string ServicePath();

// A fixture with a running service, quit and checked at the end of each case.
class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  qvhost::Client client;
};

}  // namespace qvtest
