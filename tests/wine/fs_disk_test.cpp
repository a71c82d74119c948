// Disk counts from the real service, against GetDiskFreeSpaceExA.
#include <algorithm>

#include "tests/wine/fs_fixture.h"

namespace qvtest {
namespace {

class Disk : public ServiceTest {
 protected:
  std::string Text(uint32_t code, const std::string& root) {
    bool has = false;
    std::string text = client.TextRequest(code, root, 0, &has);
    return has ? text : "<none>";
  }
};

TEST_F(Disk, CountsMatchThePlatformBeyond32Bits) {
  ULARGE_INTEGER available, total, before, after;
  ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &available, &total, &before));
  ASSERT_GT(total.QuadPart, 1ull << 32) << "the test drive is larger than 4 GiB";
  std::string totalText = Text(qv::SVC_DISK_TOTAL, "C:\\");
  std::string freeText = Text(qv::SVC_DISK_FREE, "C:\\");
  ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &available, &total, &after));
  EXPECT_EQ(std::to_string(total.QuadPart), totalText);
  // Other programs write to the same disk meanwhile: the free count lies
  // between the two readings, give or take what they wrote.
  ULONGLONG low = std::min(before.QuadPart, after.QuadPart) - (64ull << 20);
  ULONGLONG high = std::max(before.QuadPart, after.QuadPart) + (64ull << 20);
  ULONGLONG free = std::stoull(freeText);
  EXPECT_EQ(std::to_string(free), freeText) << "plain digits";
  EXPECT_GE(free, low);
  EXPECT_LE(free, high);
  EXPECT_EQ(totalText, Text(qv::SVC_DISK_TOTAL, "c:\\windows")) << "any directory of the disk";
}

TEST_F(Disk, NoDiskGivesZero) {
  char root[] = "Q:\\";
  while (GetDriveTypeA(root) != DRIVE_NO_ROOT_DIR && root[0] < 'Y') ++root[0];
  EXPECT_EQ("0", Text(qv::SVC_DISK_TOTAL, root)) << root;
  EXPECT_EQ("0", Text(qv::SVC_DISK_FREE, root));
  EXPECT_EQ("0", Text(qv::SVC_DISK_TOTAL, ""));
  EXPECT_EQ("0", Text(qv::SVC_DISK_FREE, "C:\\no such directory\\"));
}

}  // namespace
}  // namespace qvtest
