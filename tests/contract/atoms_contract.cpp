// What the channel relies on of the global atom table.
#include <string.h>

#include "tests/contract/contract.h"

namespace qvtest {
namespace {

using qv::Atom;

class AtomContract : public ContractTest {};

TEST_F(AtomContract, MatchIgnoresCaseAndKeepsFirstSpelling) {
  std::string name = UniqueName("MiXeD-Case");
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  Atom first = P().GlobalAddAtomA(name.c_str());
  ASSERT_NE(first, 0) << ContractBackend();
  EXPECT_GE(first, 0xC000);
  Atom second = P().GlobalAddAtomA(upper.c_str());
  EXPECT_EQ(first, second);
  char buffer[256];
  memset(buffer, '.', sizeof buffer);
  uint32_t n = P().GlobalGetAtomNameA(first, buffer, sizeof buffer);
  EXPECT_EQ(name.size(), n);
  EXPECT_STREQ(name.c_str(), buffer) << "the first spelling is kept";
  P().GlobalDeleteAtom(first);
  P().GlobalDeleteAtom(first);
}

TEST_F(AtomContract, SecondAddTakesOneMoreReference) {
  std::string name = UniqueName("refs");
  Atom atom = P().GlobalAddAtomA(name.c_str());
  ASSERT_NE(atom, 0);
  ASSERT_EQ(atom, P().GlobalAddAtomA(name.c_str()));
  P().GlobalDeleteAtom(atom);
  char buffer[256] = "";
  EXPECT_NE(0u, P().GlobalGetAtomNameA(atom, buffer, sizeof buffer))
      << "one reference is left";
  EXPECT_STREQ(name.c_str(), buffer);
  P().GlobalDeleteAtom(atom);
  // The number may already serve another program's name: the name is what
  // must be gone.
  buffer[0] = '\0';
  P().GlobalGetAtomNameA(atom, buffer, sizeof buffer);
  EXPECT_STRNE(name.c_str(), buffer) << "the last reference frees the name";
  Atom again = P().GlobalAddAtomA(name.c_str());
  ASSERT_NE(again, 0);
  P().GlobalDeleteAtom(again);
  buffer[0] = '\0';
  P().GlobalGetAtomNameA(again, buffer, sizeof buffer);
  EXPECT_STRNE(name.c_str(), buffer) << "a fresh add starts with one reference";
}

TEST_F(AtomContract, ReadWithSmallCapacityCuts) {
  std::string name = UniqueName("abcdefghijklmnop");
  Atom atom = P().GlobalAddAtomA(name.c_str());
  ASSERT_NE(atom, 0);
  struct Case {
    int capacity;
    size_t expectLength;
  } cases[] = {{1, 0}, {2, 1}, {5, 4}, {static_cast<int>(name.size()), name.size() - 1},
               {static_cast<int>(name.size() + 1), name.size()}};
  for (const Case& c : cases) {
    char buffer[300];
    memset(buffer, '.', sizeof buffer);
    uint32_t n = P().GlobalGetAtomNameA(atom, buffer, c.capacity);
    EXPECT_EQ(std::string(name, 0, c.expectLength), std::string(buffer))
        << "capacity " << c.capacity;
    // A cut read still fills the buffer but reports 0, like a failed one.
    EXPECT_EQ(c.expectLength < name.size() ? 0u : name.size(), n)
        << "capacity " << c.capacity;
    EXPECT_EQ('.', buffer[c.capacity]) << "nothing written past capacity " << c.capacity;
  }
  P().GlobalDeleteAtom(atom);
}

TEST_F(AtomContract, NameLengthLimits) {
  std::string longest = UniqueName("x");
  longest += std::string(255 - longest.size(), 'y');
  Atom atom = P().GlobalAddAtomA(longest.c_str());
  ASSERT_NE(atom, 0) << "255 characters are taken";
  char buffer[300];
  EXPECT_EQ(255u, P().GlobalGetAtomNameA(atom, buffer, sizeof buffer));
  EXPECT_EQ(longest, std::string(buffer));
  P().GlobalDeleteAtom(atom);
  std::string tooLong = longest + "z";
  EXPECT_EQ(0, P().GlobalAddAtomA(tooLong.c_str())) << "256 characters are refused";
}

TEST_F(AtomContract, ZeroAndUnknownAtomsNameNothing) {
  char buffer[16];
  memset(buffer, '.', sizeof buffer);
  EXPECT_EQ(0u, P().GlobalGetAtomNameA(0, buffer, sizeof buffer));
  std::string name = UniqueName("gone");
  Atom atom = P().GlobalAddAtomA(name.c_str());
  ASSERT_NE(atom, 0);
  P().GlobalDeleteAtom(atom);
  EXPECT_EQ(0u, P().GlobalGetAtomNameA(atom, buffer, sizeof buffer));
}

TEST_F(AtomContract, HashNumberNamesAreIntegerAtoms) {
  EXPECT_EQ(123, P().GlobalAddAtomA("#123"));
  EXPECT_EQ(12, P().GlobalAddAtomA("#00012"));
  char buffer[16];
  EXPECT_EQ(4u, P().GlobalGetAtomNameA(123, buffer, sizeof buffer));
  EXPECT_STREQ("#123", buffer);
  // Out of the integer range: refused, not taken as a string.
  for (const char* bad : {"#0", "#49152", "#65535"})
    EXPECT_EQ(0, P().GlobalAddAtomA(bad)) << bad;
  // A "#" without digits only is an ordinary name.
  std::string name = "#" + UniqueName("12a");
  Atom atom = P().GlobalAddAtomA(name.c_str());
  EXPECT_GE(atom, 0xC000) << name;
  P().GlobalDeleteAtom(atom);
}

TEST_F(AtomContract, EmptyNameIsRefused) { EXPECT_EQ(0, P().GlobalAddAtomA("")); }

}  // namespace
}  // namespace qvtest
