// What the service relies on of window handles and posts.
#include "tests/contract/contract.h"

namespace qvtest {
namespace {

class WindowContract : public ContractTest {};

TEST_F(WindowContract, SixteenBitValueAddressesTheWindow) {
  qv::Wnd window = MakeOtherWindow();
  ASSERT_NE(0u, window);
  qv::Wnd low = window & 0xFFFFu;
  EXPECT_TRUE(P().IsWindow(window));
  EXPECT_TRUE(P().IsWindow(low)) << "0x" << std::hex << low << " of 0x" << window;
  EXPECT_TRUE(P().PostMessageA(low, qv::kWmUser, 7, 0)) << "a reply reaches a 16-bit handle";
  DestroyOtherWindow(window);
  EXPECT_FALSE(P().IsWindow(window));
  EXPECT_FALSE(P().IsWindow(low));
  EXPECT_FALSE(P().PostMessageA(low, qv::kWmUser, 7, 0)) << "no post to a window that is gone";
}

TEST_F(WindowContract, NoWindowIsHandleZero) {
  EXPECT_FALSE(P().IsWindow(0));
}

}  // namespace
}  // namespace qvtest
