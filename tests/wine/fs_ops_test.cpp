// File and directory operations by the real service, checked on the disk.
#include "tests/wine/fs_fixture.h"

namespace qvtest {
namespace {

ULONGLONG SizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return ~0ull;
  return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

class FileOps : public FsServiceTest {};

TEST_F(FileOps, DirectoriesAreMadeAndRemoved) {
  std::string sub = In("New Folder");
  EXPECT_NE(0u, Number(qv::SVC_MAKE_DIR, sub));
  EXPECT_TRUE(GetFileAttributesA(sub.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(0u, Number(qv::SVC_MAKE_DIR, sub)) << "already there";
  MakeFile("New Folder\\inside");
  EXPECT_EQ(0u, Number(qv::SVC_REMOVE_DIR, sub)) << "not empty";
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(In("New Folder\\inside").c_str()));
  EXPECT_NE(0u, Number(qv::SVC_DELETE_FILE, In("New Folder\\inside")));
  EXPECT_NE(0u, Number(qv::SVC_REMOVE_DIR, sub));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(sub.c_str()));
  EXPECT_EQ(0u, Number(qv::SVC_REMOVE_DIR, sub));
  EXPECT_EQ(0u, Number(qv::SVC_MAKE_DIR, ""));
}

TEST_F(FileOps, DeleteTakesReadOnlyFilesToo) {
  MakeFile("locked", 10, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  ASSERT_FALSE(DeleteFileA(In("locked").c_str())) << "the platform alone refuses";
  EXPECT_NE(0u, Number(qv::SVC_DELETE_FILE, In("locked")));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(In("locked").c_str()));
  MakeFile("hidden", 1, FILE_ATTRIBUTE_HIDDEN);
  EXPECT_NE(0u, Number(qv::SVC_DELETE_FILE, In("hidden")));
  EXPECT_EQ(0u, Number(qv::SVC_DELETE_FILE, In("hidden"))) << "gone already";
  EXPECT_EQ(0u, Number(qv::SVC_DELETE_FILE, ""));
}

TEST_F(FileOps, CreateEmptiesOrMakesAFile) {
  MakeFile("data", 1000);
  EXPECT_EQ(0u, Number(qv::SVC_CREATE_FILE, In("data")));
  EXPECT_EQ(0u, SizeOf(In("data")));
  MakeFile("locked", 50, FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(0u, Number(qv::SVC_CREATE_FILE, In("locked")));
  EXPECT_EQ(0u, SizeOf(In("locked")));
  EXPECT_EQ(0u, GetFileAttributesA(In("locked").c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(0u, Number(qv::SVC_CREATE_FILE, In("Brand New.txt")));
  EXPECT_EQ(0u, SizeOf(In("Brand New.txt")));
  EXPECT_TRUE(DeleteFileA(In("Brand New.txt").c_str())) << "closed by the service";
  EXPECT_EQ(0xFFFFFFFFu, Number(qv::SVC_CREATE_FILE, In("missing\\file")));
  EXPECT_EQ(0xFFFFFFFFu, Number(qv::SVC_CREATE_FILE, ""));
}

TEST_F(FileOps, MoveNeverReplaces) {
  MakeFile("a", 1);
  MakeFile("b", 2);
  uint32_t result = 1;
  ATOM source = qvhost::AddText(In("a")), target = qvhost::AddText(In("b"));
  ASSERT_TRUE(client.Send(qv::SVC_MOVE_FILE, MAKELONG(source, target), &result));
  EXPECT_EQ(0u, result);
  EXPECT_FALSE(qvhost::AtomHolds(source, In("a")));
  EXPECT_FALSE(qvhost::AtomHolds(target, In("b")));
  EXPECT_EQ(1u, SizeOf(In("a")));
  EXPECT_EQ(2u, SizeOf(In("b")));
  source = qvhost::AddText(In("a"));
  target = qvhost::AddText(In("Moved Name"));
  ASSERT_TRUE(client.Send(qv::SVC_MOVE_FILE, MAKELONG(source, target), &result));
  EXPECT_NE(0u, result);
  EXPECT_EQ(~0ull, SizeOf(In("a")));
  EXPECT_EQ(1u, SizeOf(In("Moved Name")));
}

TEST_F(FileOps, DosTimeMatchesThePlatformsConversion) {
  MakeFile("stamp");
  HANDLE file = CreateFileA(In("stamp").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  SYSTEMTIME st = {2001, 2, 0, 3, 4, 5, 6, 0};
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  SetFileTime(file, &ft, &ft, &ft);
  CloseHandle(file);
  for (const std::string& path : {In("stamp"), dir, In("st*")}) {
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(path.c_str(), &entry);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    FindClose(search);
    FILETIME local;
    WORD date = 0, time = 0;
    FileTimeToLocalFileTime(&entry.ftCreationTime, &local);
    ASSERT_TRUE(FileTimeToDosDateTime(&local, &date, &time));
    EXPECT_EQ(MAKELONG(time, date), Number(qv::SVC_FILE_DOS_TIME, path)) << path;
  }
  EXPECT_EQ(0u, Number(qv::SVC_FILE_DOS_TIME, In("missing")));
  EXPECT_EQ(0u, Number(qv::SVC_FILE_DOS_TIME, ""));
}

}  // namespace
}  // namespace qvtest
