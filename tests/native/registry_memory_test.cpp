// The in-memory registry's own knobs: the open-key count and refused access.
#include <gtest/gtest.h>

#include "platform/memory/memory_platform.h"

namespace qvtest {
namespace {

using qv::RegKey;

TEST(MemoryRegistry, CountsHandlesUntilTheyAreClosed) {
  qv::MemoryPlatform p;
  RegKey a = 0, b = 0, root = 0;
  ASSERT_EQ(0, p.RegCreateKeyExA(qv::kHkeyCurrentUser, "Software\\A", 0, nullptr, 0,
                                 qv::kKeyWrite, nullptr, &a, nullptr));
  ASSERT_EQ(0, p.RegOpenKeyExA(qv::kHkeyCurrentUser, "Software\\A", 0, qv::kKeyRead, &b));
  ASSERT_EQ(0, p.RegOpenKeyExA(qv::kHkeyCurrentUser, "", 0, qv::kKeyRead, &root));
  EXPECT_NE(a, b);
  EXPECT_EQ(2u, p.registry.OpenKeyCount()) << "a root given back is no new handle";
  EXPECT_EQ(0, p.RegCloseKey(a));
  EXPECT_EQ(qv::kErrorInvalidHandle, p.RegCloseKey(a)) << "closed once only";
  EXPECT_EQ(0, p.RegCloseKey(root));
  EXPECT_EQ(1u, p.registry.OpenKeyCount());
  EXPECT_EQ(0, p.RegCloseKey(b));
  EXPECT_EQ(0u, p.registry.OpenKeyCount());
}

TEST(MemoryRegistry, RefusedAccess) {
  qv::MemoryPlatform p;
  qv::MemoryRegistry& reg = p.registry;
  reg.RefuseAccess(qv::kHkeyLocalMachine, "Software\\Sealed", 0x4);  // KEY_CREATE_SUB_KEY
  RegKey key = 0;
  EXPECT_EQ(qv::kErrorAccessDenied,
            p.RegCreateKeyExA(qv::kHkeyLocalMachine, "Software\\Sealed", 0, nullptr, 0,
                              qv::kKeyWrite, nullptr, &key, nullptr));
  EXPECT_EQ(0, p.RegOpenKeyExA(qv::kHkeyLocalMachine, "Software\\Sealed", 0, qv::kKeyRead, &key))
      << "reading is still allowed";
  p.RegCloseKey(key);
  EXPECT_EQ(qv::kErrorAccessDenied,
            p.RegCreateKeyExA(qv::kHkeyLocalMachine, "Software\\Sealed\\New", 0, nullptr, 0,
                              qv::kKeyRead, nullptr, &key, nullptr))
      << "no new subkey below it";
  EXPECT_FALSE(reg.KeyExists(qv::kHkeyLocalMachine, "Software\\Sealed\\New"));
  reg.CreateKey(qv::kHkeyLocalMachine, "Software\\Sealed\\Made");
  EXPECT_TRUE(reg.KeyExists(qv::kHkeyLocalMachine, "software\\sealed\\made"))
      << "fixtures build past refusals; names ignore case";
  EXPECT_EQ(0u, reg.OpenKeyCount());
}

}  // namespace
}  // namespace qvtest
