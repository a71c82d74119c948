// Directory search and file information over the in-memory file tree.
#include "fs/search.h"
#include "tests/native/fs_fixture.h"

namespace qvtest {
namespace {

using qv::MakeFileTime;
using qv::SVC_FILE_INFO;
using qv::SVC_FIND_CLOSE;
using qv::SVC_FIND_FIRST;
using qv::SVC_FIND_NEXT;

class SearchTest : public FsTest {
 protected:
  void SetUp() override {
    FsTest::SetUp();
    ASSERT_TRUE(p.files.AddDirectory("C:\\List"));
    struct Entry {
      const char* name;
      uint32_t attributes;
    } entries[] = {
        {"plain", 0x80},  {"arch", 0x20},    {"ro", 0x21},         {"hid", 0x22},
        {"sys", 0x24},    {"odd", 0x100 | 0x08 | 0x40}, {"Dir", 0x10}, {"ArchDir", 0x30},
        {"HidDir", 0x12},
    };
    for (const Entry& e : entries) {
      bool directory = (e.attributes & 0x10) != 0;
      ASSERT_TRUE(directory ? p.files.AddDirectory(std::string("C:\\List\\") + e.name,
                                                   Spec(e.attributes))
                            : p.files.AddFile(std::string("C:\\List\\") + e.name,
                                              Spec(e.attributes)));
    }
  }
};

TEST_F(SearchTest, AttributeMasks) {
  struct Case {
    uint16_t mask;
    const char* expected;
  } cases[] = {
      {0x0000, "plain odd"},
      {0x8000, "plain odd"},
      {0x7FC8, "plain odd"},
      {0x0020, "plain arch odd"},
      {0x0010, "[.] [..] plain odd [Dir]"},
      {0x0037, "[.] [..] plain arch ro hid sys odd [Dir] [ArchDir] [HidDir]"},
      {0x8010, "[.] [..] [Dir]"},
      {0x8037, "[.] [..] [Dir] [ArchDir] [HidDir]"},
      {0x8027, "plain arch ro hid sys odd"},
      {0x0027, "plain arch ro hid sys odd"},
      {0x0003, "plain odd"},
      {0x0023, "plain arch ro hid odd"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, Listing("C:\\List\\*", c.mask)) << std::hex << "mask 0x" << c.mask;
}

TEST_F(SearchTest, ToDosAttributesKeepsTheFiveDosBits) {
  EXPECT_EQ(0x37u, qv::ToDosAttributes(0xFFFFFFFFu));
  EXPECT_EQ(0u, qv::ToDosAttributes(0x80 | 0x08 | 0x40 | 0x100 | 0x800));
  EXPECT_EQ(0x31u, qv::ToDosAttributes(0x31 | 0x2000));
}

TEST_F(SearchTest, LongNamesAreCutAt255) {
  ASSERT_TRUE(p.files.AddDirectory("C:\\Long"));
  std::string dir(254, 'd'), file(255, 'f');
  ASSERT_TRUE(p.files.AddDirectory("C:\\Long\\" + dir));
  ASSERT_TRUE(p.files.AddFile("C:\\Long\\" + file));
  EXPECT_EQ("[" + dir, TextRequest(SVC_FIND_FIRST, "C:\\Long\\d*", 0x10)) << "no closing bracket";
  EXPECT_EQ(file, TextRequest(SVC_FIND_FIRST, "C:\\Long\\f*", 0x37));
  Send(SVC_FIND_CLOSE);
}

TEST_F(SearchTest, StatesOfTheOneSearch) {
  p.ClearCalls();
  EXPECT_EQ(0u, Send(SVC_FIND_NEXT, 0, 0x37)) << "before any find-first";
  EXPECT_EQ(0u, Send(SVC_FIND_CLOSE));
  EXPECT_EQ("", p.CallText()) << "nothing open: no platform call";

  // A filter that rejects everything leaves the search open and run out.
  EXPECT_EQ("<none>", TextRequest(SVC_FIND_FIRST, "C:\\List\\ro", 0x00));
  EXPECT_EQ(1u, p.files.OpenSearchCount());
  for (int i = 0; i < 3; ++i) {
    p.ClearCalls();
    EXPECT_EQ(0u, Send(SVC_FIND_NEXT, 0, 0x37));
    EXPECT_EQ("FindNextFileA", p.CallText());
  }
  // A failing find-first still ends the search before it.
  EXPECT_EQ("<none>", TextRequest(SVC_FIND_FIRST, "C:\\List\\missing", 0x37));
  EXPECT_EQ("GlobalGetAtomNameA GlobalDeleteAtom FindClose FindFirstFileA", p.CallText());
  EXPECT_EQ(0u, p.files.OpenSearchCount());
  p.ClearCalls();
  EXPECT_EQ(0u, Send(SVC_FIND_NEXT, 0, 0x37));
  EXPECT_EQ("", p.CallText());

  EXPECT_EQ("plain", TextRequest(SVC_FIND_FIRST, "C:\\List\\p*", 0x37));
  EXPECT_EQ(0u, Send(SVC_FIND_CLOSE));
  EXPECT_EQ(0u, p.files.OpenSearchCount());
  EXPECT_EQ(0u, Send(SVC_FIND_NEXT, 0, 0x37)) << "after a find-close";
  EXPECT_EQ("<none>", TextRequest(SVC_FIND_FIRST, "", 0x37));
}

TEST_F(SearchTest, FindNextLeavesItsLowHalfAlone) {
  EXPECT_EQ("[.]", TextRequest(SVC_FIND_FIRST, "C:\\List\\*", 0x37));
  qv::Atom low = Arg("not read");
  EXPECT_EQ("[..]", Result(Send(SVC_FIND_NEXT, low, 0x37)));
  EXPECT_TRUE(p.atoms.Exists(low));
  Send(SVC_FIND_CLOSE);
}

TEST_F(SearchTest, AFullAtomTableConsumesTheEntry) {
  qv::Atom pattern = Arg("C:\\List\\*");
  p.atoms.capacity = 0;
  EXPECT_EQ(0u, Send(SVC_FIND_FIRST, pattern, 0x37));
  p.atoms.capacity = 0x4000;
  EXPECT_EQ("[..]", Result(Send(SVC_FIND_NEXT, 0, 0x37))) << "continues after [.]";
  Send(SVC_FIND_CLOSE);
}

TEST_F(SearchTest, FileInfoInTheMiddleOfAListingDoesNotDisturbIt) {
  EXPECT_EQ("[.]", TextRequest(SVC_FIND_FIRST, "C:\\List\\*", 0x37));
  EXPECT_EQ("0 32 * * arch", TextRequest(SVC_FILE_INFO, "C:\\List\\arch"));
  EXPECT_EQ("<none>", TextRequest(SVC_FILE_INFO, "C:\\List\\missing"));
  EXPECT_EQ("[..]", Result(Send(SVC_FIND_NEXT, 0, 0x37)));
  Send(SVC_FIND_CLOSE);
}

class InfoTest : public FsTest {
 protected:
  void SetUp() override {
    FsTest::SetUp();
    ASSERT_TRUE(p.files.AddDirectory("C:\\Info"));
  }
  void Add(const std::string& name, qv::FileSpec spec) {
    ASSERT_TRUE(p.files.AddFile("C:\\Info\\" + name, spec)) << name;
  }
};

TEST_F(InfoTest, Records) {
  p.clock.standardOffsetMinutes = 60;
  qv::FileSpec report = Spec(0x20, 1234, "REPORT.TXT");
  report.created = MakeFileTime(1999, 3, 4, 4, 6, 7);
  report.written = MakeFileTime(2000, 1, 2, 2, 4, 5);
  Add("Quarterly Report.txt", report);
  EXPECT_EQ("1234 32 19990304050607 20000102030405 REPORT.TXT",
            TextRequest(SVC_FILE_INFO, "C:\\Info\\Quarterly Report.txt"));
  EXPECT_EQ(
      "GlobalGetAtomNameA GlobalDeleteAtom FindFirstFileA FindClose FileTimeToLocalFileTime "
      "FileTimeToSystemTime FileTimeToLocalFileTime FileTimeToSystemTime GlobalAddAtomA",
      p.CallText());

  qv::FileSpec big = Spec(0x21, (1ull << 32) + 10, "");
  big.written = MakeFileTime(2020, 5, 6, 7, 8, 9, 999);
  Add("Twenty Characters..x", big);
  EXPECT_EQ("10 33 * 20200506080809 Twenty Charac",
            TextRequest(SVC_FILE_INFO, "C:\\Info\\Twenty*"))
      << "zero creation time, size mod 2^32, no short name, milliseconds dropped";
  EXPECT_EQ("GlobalGetAtomNameA GlobalDeleteAtom FindFirstFileA FindClose "
            "FileTimeToLocalFileTime FileTimeToSystemTime GlobalAddAtomA",
            p.CallText())
      << "a zero time is not converted";

  qv::FileSpec hidden = Spec(0x07, 0, "");
  Add("h", hidden);
  EXPECT_EQ("0 7 * * h", TextRequest(SVC_FILE_INFO, "C:\\Info\\h"));
  EXPECT_EQ("0 16 * * Info", TextRequest(SVC_FILE_INFO, "C:\\Info"));
}

TEST_F(InfoTest, StampsUseTheOffsetInForceAtTheCall) {
  p.clock.standardOffsetMinutes = -300;
  qv::FileSpec winter = Spec(0x20, 1, "");
  winter.created = MakeFileTime(2010, 1, 15, 12, 0, 0);
  winter.written = MakeFileTime(2010, 7, 15, 12, 0, 0);
  Add("w", winter);
  p.clock.daylightInForce = true;
  EXPECT_EQ("1 32 20100115080000 20100715080000 w", TextRequest(SVC_FILE_INFO, "C:\\Info\\w"));
  p.clock.daylightInForce = false;
  EXPECT_EQ("1 32 20100115070000 20100715070000 w", TextRequest(SVC_FILE_INFO, "C:\\Info\\w"));
}

TEST_F(InfoTest, StampOfATimeThePlatformCannotConvert) {
  qv::FileSpec spec = Spec(0x20, 0, "");
  spec.created = qv::FromU64(1ull << 63);
  spec.written = MakeFileTime(1601, 1, 1, 0, 0, 1);
  Add("far", spec);
  EXPECT_EQ("0 32 * 16010101000001 far", TextRequest(SVC_FILE_INFO, "C:\\Info\\far"));

  char buffer[qv::kFileStampBuffer + 4];
  memset(buffer, '#', sizeof buffer);
  qv::FileTime latest = qv::FromU64((1ull << 63) - 1);
  EXPECT_EQ(buffer, qv::FormatFileStamp(p, latest, buffer));
  EXPECT_STREQ("308280914024805", buffer) << "the latest time converted: a five-digit year";
  EXPECT_EQ('#', buffer[qv::kFileStampBuffer]);
}

}  // namespace
}  // namespace qvtest
