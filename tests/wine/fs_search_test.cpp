// Directory listings and file information from the real service, against
// the platform's own enumeration and conversions.
#include <vector>

#include "tests/wine/fs_fixture.h"

namespace qvtest {
namespace {

// What the filter passes, as the platform itself lists the directory.
std::vector<std::string> PlatformListing(const std::string& pattern, uint16_t mask) {
  std::vector<std::string> out;
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return out;
  do {
    unsigned a = entry.dwFileAttributes & 0x37;
    if ((mask & 0x8000) && (a & 0x10) != (mask & 0x10u)) continue;
    if (a & ~(mask & 0x37u)) continue;
    out.push_back(a & 0x10 ? "[" + std::string(entry.cFileName) + "]" : entry.cFileName);
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  return out;
}

std::string Stamp(const FILETIME& t) {
  if (t.dwLowDateTime == 0 && t.dwHighDateTime == 0) return "*";
  FILETIME local;
  SYSTEMTIME st;
  FileTimeToLocalFileTime(&t, &local);
  FileTimeToSystemTime(&local, &st);
  return StampOf(st);
}

class Search : public FsServiceTest {
 protected:
  std::vector<std::string> Listing(const std::string& pattern, uint16_t mask) {
    std::vector<std::string> out;
    std::string text = Text(qv::SVC_FIND_FIRST, pattern, mask);
    while (text != "<none>") {
      out.push_back(text);
      bool has = false;
      text = client.SendForText(qv::SVC_FIND_NEXT, 0, mask, &has);
      if (!has) text = "<none>";
    }
    bool has = true;
    EXPECT_EQ("", client.SendForText(qv::SVC_FIND_NEXT, 0, mask, &has));
    EXPECT_FALSE(has) << "run out stays run out";
    uint32_t result = 1;
    EXPECT_TRUE(client.Send(qv::SVC_FIND_CLOSE, 0, &result));
    EXPECT_EQ(0u, result);
    return out;
  }
};

TEST_F(Search, ListingsFollowThePlatformsEnumeration) {
  MakeFile("plain.txt", 3);
  MakeFile("Mixed Case Long Name.Text", 4);
  MakeFile("readonly", 1, FILE_ATTRIBUTE_READONLY);
  MakeFile("hidden", 1, FILE_ATTRIBUTE_HIDDEN);
  MakeFile("system", 1, FILE_ATTRIBUTE_SYSTEM);
  MakeDir("Sub Folder");
  MakeDir("Hidden Folder");
  SetFileAttributesA(In("Hidden Folder").c_str(), FILE_ATTRIBUTE_HIDDEN);
  for (uint16_t mask : {0x0000, 0x0037, 0x0020, 0x0021, 0x0023, 0x0010, 0x8010, 0x8037, 0x8027,
                        0x0032}) {
    std::vector<std::string> expected = PlatformListing(In("*"), mask);
    EXPECT_EQ(expected, Listing(In("*"), mask)) << std::hex << "mask 0x" << mask;
  }
  EXPECT_EQ(PlatformListing(In("*.t*"), 0x37), Listing(In("*.t*"), 0x37));
  EXPECT_TRUE(Listing(In("nothing*"), 0x37).empty());
}

TEST_F(Search, InformationRecordsMatchThePlatform) {
  MakeFile("Quarterly Report Of The Year.txt", (1ull << 32) + 10);
  MakeFile("short.txt", 1234, FILE_ATTRIBUTE_READONLY);
  MakeDir("Folder");
  for (const std::string& path : {In("Quarterly Report Of The Year.txt"), In("short.txt"),
                                  In("Folder"), In("*.txt")}) {
    WIN32_FIND_DATAA e;
    HANDLE search = FindFirstFileA(path.c_str(), &e);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    FindClose(search);
    std::string name = e.cAlternateFileName[0] ? e.cAlternateFileName
                                               : std::string(e.cFileName).substr(0, 13);
    std::string expected = std::to_string(e.nFileSizeLow) + " " +
                           std::to_string(e.dwFileAttributes & 0x37) + " " +
                           Stamp(e.ftCreationTime) + " " + Stamp(e.ftLastWriteTime) + " " + name;
    EXPECT_EQ(expected, Text(qv::SVC_FILE_INFO, path)) << path;
  }
  EXPECT_EQ("10 ", Text(qv::SVC_FILE_INFO, In("Quarterly*")).substr(0, 3)) << "size modulo 2^32";
  EXPECT_EQ("<none>", Text(qv::SVC_FILE_INFO, In("missing")));
}

TEST_F(Search, InformationInTheMiddleOfAListingDoesNotDisturbIt) {
  MakeFile("one");
  MakeFile("two");
  std::vector<std::string> all = PlatformListing(In("*"), 0x37);
  ASSERT_EQ(4u, all.size());
  EXPECT_EQ(all[0], Text(qv::SVC_FIND_FIRST, In("*"), 0x37));
  EXPECT_NE("<none>", Text(qv::SVC_FILE_INFO, In("two")));
  EXPECT_EQ(all[1], client.SendForText(qv::SVC_FIND_NEXT, 0, 0x37));
  uint32_t result = 1;
  client.Send(qv::SVC_FIND_CLOSE, 0, &result);
  bool has = true;
  client.SendForText(qv::SVC_FIND_NEXT, 0, 0x37, &has);
  EXPECT_FALSE(has) << "closed";
}

}  // namespace
}  // namespace qvtest
