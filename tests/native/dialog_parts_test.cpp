// The pieces of the file dialog request: the parameter record, the filter
// list and the offsets in the result path.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "dialogs/file_dialog.h"

namespace qvtest {
namespace {

using qv::DialogParams;

std::string Fields(const DialogParams& d) {
  return std::to_string(d.owner) + " " + std::to_string(d.filterAtom) + " " +
         std::to_string(d.filterIndex) + " " + std::to_string(d.fileAtom) + " " +
         std::to_string(d.directoryAtom) + " " + std::to_string(d.titleAtom) + " " +
         std::to_string(d.flags) + " " + std::to_string(d.defExtAtom);
}

TEST(DialogParams, ReadAsTheScanFormatReadsThem) {
  struct Case {
    const char* text;
    int count;
    const char* fields;
  } cases[] = {
      {"1 2 3 4 5 6 7 8", 8, "1 2 3 4 5 6 7 8"},
      {"  12\t49153 \n 2 49154 49155 49156 2052 49157", 8, "12 49153 2 49154 49155 49156 2052 49157"},
      // %hu keeps the value modulo 65536, %u modulo 2^32.
      {"65537 70000 4294967297 1 1 1 4294967295 65535", 8, "1 4464 1 1 1 1 4294967295 65535"},
      // A sign is taken as the scan takes it; -1 in a 16-bit field is 65535.
      {"-1 +2 -1 0 0 0 0 0", 8, "65535 2 4294967295 0 0 0 0 0"},
      // Fields the text does not supply stay 0.
      {"5 49153 2", 3, "5 49153 2 0 0 0 0 0"},
      {"", 0, "0 0 0 0 0 0 0 0"},
      {"   ", 0, "0 0 0 0 0 0 0 0"},
      // The scan stops at the first field without a number.
      {"1 2 x 4 5 6 7 8", 2, "1 2 0 0 0 0 0 0"},
      {"1 2 3 - 5", 3, "1 2 3 0 0 0 0 0"},
      {"7 8.5 9", 2, "7 8 0 0 0 0 0 0"},
      // Digits end a number wherever they stop; the blank in the format
      // also matches no blank at all.
      {"1,2", 1, "1 0 0 0 0 0 0 0"},
      {"1 2 3 4 5 6 7 8 9 10", 8, "1 2 3 4 5 6 7 8"},
  };
  for (const Case& c : cases) {
    DialogParams d;
    memset(&d, 0xCC, sizeof d);
    EXPECT_EQ(c.count, qv::ParseDialogParams(c.text, &d)) << "'" << c.text << "'";
    EXPECT_EQ(c.fields, Fields(d)) << "'" << c.text << "'";
  }
}

// The converted list, as the dialog walks it: strings up to the empty one.
std::string Walk(const char* list, size_t limit) {
  std::string out;
  size_t at = 0;
  while (at < limit && list[at] != '\0') {
    size_t n = strnlen(list + at, limit - at);
    out += "[" + std::string(list + at, n) + "]";
    at += n + 1;
  }
  return out + (at < limit ? "" : "<no end>");
}

TEST(DialogFilter, HashesBecomeNulsAndTheListIsClosed) {
  struct Case {
    const char* text;
    const char* list;
  } cases[] = {
      {"A#*.a#B#*.b#", "[A][*.a][B][*.b]"},
      {"Text files#*.txt#All files#*.*#", "[Text files][*.txt][All files][*.*]"},
      {"", ""},
      {"#", ""},
      // No closing "#": the list still ends with an empty string.
      {"A#*.a", "[A][*.a]"},
      {"A#*.a#B", "[A][*.a][B]"},
      // Doubled hashes end the list where the dialog reads it.
      {"A##B#*.b#", "[A]"},
  };
  for (const Case& c : cases) {
    char buffer[qv::kFilterBuffer + 8];
    memset(buffer, 'x', sizeof buffer);
    strcpy(buffer, c.text);
    qv::ConvertFilter(buffer, qv::kFilterBuffer);
    EXPECT_EQ(c.list, Walk(buffer, qv::kFilterBuffer)) << "'" << c.text << "'";
    size_t n = strlen(c.text);
    EXPECT_EQ('\0', buffer[n]) << c.text;
    EXPECT_EQ('\0', buffer[n + 1]) << "closing NUL after '" << c.text << "'";
    EXPECT_EQ('x', buffer[n + 2]) << "nothing written after the list of '" << c.text << "'";
  }
}

TEST(DialogFilter, LongestTextWithoutClosingHashFitsTheBuffer) {
  char buffer[qv::kFilterBuffer + 4];
  memset(buffer, 'x', sizeof buffer);
  std::string text = "Files#" + std::string(249, 'p');  // 255 characters
  ASSERT_EQ(255u, text.size());
  strcpy(buffer, text.c_str());
  qv::ConvertFilter(buffer, qv::kFilterBuffer);
  EXPECT_EQ("[Files][" + std::string(249, 'p') + "]", Walk(buffer, qv::kFilterBuffer));
  EXPECT_EQ('x', buffer[qv::kFilterBuffer]) << "the buffer's end is kept";
}

TEST(DialogOffsets, NameAndExtensionPositions) {
  struct Case {
    const char* path;
    uint32_t name, extension;
  } cases[] = {
      {"C:\\X\\NAME.TXT", 5, 10}, {"C:\\A.B\\FILE", 7, 11}, {"C:\\X\\NAME.", 5, 10},
      {"NAME", 0, 4},            {"", 0, 0},              {"A.B.C", 0, 4},
      {"C:\\X\\.rc", 5, 6},      {"C:\\DIR\\", 7, 7},     {"\\a.b", 1, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.name, qv::FileNameOffset(c.path)) << c.path;
    EXPECT_EQ(c.extension, qv::ExtensionOffset(c.path)) << c.path;
  }
}

}  // namespace
}  // namespace qvtest
