// The service process under Wine: start-up, announcements and the end.
#include "channel/commands.h"
#include "tests/wine/support/wine_support.h"

namespace qvtest {
namespace {

TEST(ServiceLife, StartsAnnouncesAndQuits) {
  qvhost::Client client;
  ASSERT_TRUE(client.Start(ServicePath()));
  EXPECT_NE(0, client.service16());
  EXPECT_TRUE(IsWindow(client.service()));
  char cls[64] = "";
  GetClassNameA(client.service(), cls, sizeof cls);
  EXPECT_STREQ("Quorvel32", cls);
  EXPECT_EQ(0, client.Quit());
}

}  // namespace
}  // namespace qvtest
