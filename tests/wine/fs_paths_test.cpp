// Long and short path forms from the real service, against the platform's
// own answers.
#include "tests/wine/fs_fixture.h"

namespace qvtest {
namespace {

std::string PlatformShort(const std::string& path) {
  char buffer[MAX_PATH] = "";
  GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
  return buffer;
}

class PathForms : public FsServiceTest {};

TEST_F(PathForms, ShortAndLongFormsMatchThePlatform) {
  MakeDir("Long Directory Name");
  MakeFile("Long Directory Name\\Mixed Case File Name.Text");
  std::string file = In("Long Directory Name\\Mixed Case File Name.Text");
  std::string shortForm = PlatformShort(file);
  ASSERT_FALSE(shortForm.empty());
  ASSERT_NE(file, shortForm);
  EXPECT_EQ(shortForm, Text(qv::SVC_SHORT_PATH, file));
  EXPECT_EQ(file, Text(qv::SVC_LONG_PATH, shortForm));

  std::string upper = file;
  for (size_t i = 3; i < upper.size(); ++i) upper[i] = static_cast<char>(toupper(upper[i]));
  EXPECT_EQ(file, Text(qv::SVC_LONG_PATH, upper)) << "every component in stored case";
  std::string lowerDrive = "c" + shortForm.substr(1);
  EXPECT_EQ("c" + file.substr(1), Text(qv::SVC_LONG_PATH, lowerDrive)) << "drive as given";

  WIN32_FIND_DATAA first;
  HANDLE search = FindFirstFileA(In("Long Directory Name\\*.Text").c_str(), &first);
  ASSERT_NE(INVALID_HANDLE_VALUE, search);
  FindClose(search);
  EXPECT_EQ(In("Long Directory Name\\") + first.cFileName,
            Text(qv::SVC_LONG_PATH, In("Long Directory Name\\*.Text")));
}

TEST_F(PathForms, ShortFormOfAPathThatDoesNotExistYet) {
  MakeDir("Long Directory Name");
  std::string dirShort = PlatformShort(In("Long Directory Name"));
  ASSERT_FALSE(dirShort.empty());
  EXPECT_EQ(dirShort + "\\Not There Yet.txt",
            Text(qv::SVC_SHORT_PATH, In("Long Directory Name\\Not There Yet.txt")));
  std::string missing = In("Missing Directory\\Not There Yet.txt");
  EXPECT_EQ(missing, Text(qv::SVC_SHORT_PATH, missing));
  EXPECT_EQ("no such name", Text(qv::SVC_SHORT_PATH, "no such name"));
  EXPECT_EQ("\\no such name", Text(qv::SVC_SHORT_PATH, "\\no such name"));
  EXPECT_EQ("<none>", Text(qv::SVC_SHORT_PATH, ""));
}

TEST_F(PathForms, PathsThatStayAsReceived) {
  MakeDir("Sub");
  for (const std::string& path :
       {In("Sub") + "\\", std::string("C:\\"), std::string("C:"), In("missing\\Sub"),
        std::string("\\\\server\\share\\dir"), std::string(255, '\\')})
    EXPECT_EQ(path, Text(qv::SVC_LONG_PATH, path)) << path;
  EXPECT_EQ("<none>", Text(qv::SVC_LONG_PATH, ""));
  EXPECT_EQ(In("Sub"), Text(qv::SVC_LONG_PATH, In("SUB"))) << "the service still answers";
}

}  // namespace
}  // namespace qvtest
