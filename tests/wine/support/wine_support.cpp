#include "tests/wine/support/wine_support.h"

namespace qvtest {

std::string ServicePath() { return qvhost::Client::DefaultServicePath(); }

void ServiceTest::SetUp() {
  ASSERT_TRUE(client.Start(ServicePath())) << "service did not announce itself";
}

void ServiceTest::TearDown() {
  if (client.service() && IsWindow(client.service())) {
    EXPECT_EQ(0, client.Quit()) << "quit with closing announcement and exit code 0";
  }
}

}  // namespace qvtest
