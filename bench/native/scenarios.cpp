#include "bench/native/scenarios.h"

#include "channel/commands.h"
#include "tests/fuzz/request_kinds.h"

namespace qvbench {
namespace {

using namespace qv;

const uint32_t kPathGoal = 5000;

// Eight components: a drive and seven levels below it.
const char kDeepPath[] = "C:\\Quorvel\\Data\\Archive\\2024\\Reports\\Monthly\\report.txt";

uint32_t Low(World& w, const char* text) { return MakeLParam(w.Atom(text), 0); }

// One row per scenario, several per request kind where paths differ.
std::vector<Scenario> Rows() {
  return {
      {"no handler (code 0)", 0, nullptr, [](World& w) { return MakeLParam(w.Atom("x"), w.Atom("y")); },
       "", 100, nullptr, 0, false, true},
      {"above the last code", 0xFFFFFFFFu, nullptr,
       [](World& w) { return MakeLParam(w.Atom("x"), 0); }, "", 100, nullptr, 0, false, true},
      {"long path, 8 components, none found", SVC_LONG_PATH, nullptr,
       [](World& w) { return Low(w, kDeepPath); },
       "GlobalGetAtomNameA GlobalDeleteAtom FindFirstFileA*7 GlobalAddAtomA", kPathGoal, nullptr, 0,
       true, false},
      {"short path, 8 components, none found", SVC_SHORT_PATH, nullptr,
       [](World& w) { return Low(w, kDeepPath); },
       "GlobalGetAtomNameA GlobalDeleteAtom GetShortPathNameA*2 GlobalAddAtomA", kPathGoal, nullptr,
       0, true, false},
      {"file DOS time, missing", SVC_FILE_DOS_TIME, nullptr, [](World& w) { return Low(w, kDeepPath); },
       "GlobalGetAtomNameA GlobalDeleteAtom FindFirstFileA", kPathGoal, nullptr, 0, false, false},
      {"make directory, 8 components", SVC_MAKE_DIR, nullptr, [](World& w) { return Low(w, kDeepPath); },
       "GlobalGetAtomNameA GlobalDeleteAtom CreateDirectoryA", kPathGoal, nullptr, 0, false, false},
      {"delete file, missing", SVC_DELETE_FILE, nullptr, [](World& w) { return Low(w, kDeepPath); },
       "GlobalGetAtomNameA GlobalDeleteAtom GetFileAttributesA SetFileAttributesA DeleteFileA",
       kPathGoal, nullptr, 0, false, false},
      {"move file, 8 components each", SVC_MOVE_FILE, nullptr,
       [](World& w) { return MakeLParam(w.Atom(kDeepPath), w.Atom("C:\\Quorvel\\Data\\Archive\\2024\\Reports\\Monthly\\moved.txt")); },
       "GlobalGetAtomNameA*2 GlobalDeleteAtom*2 MoveFileA", kPathGoal, nullptr, 0, false, false},
      {"create file, missing directory", SVC_CREATE_FILE, nullptr,
       [](World& w) { return Low(w, kDeepPath); },
       "GlobalGetAtomNameA GlobalDeleteAtom GetFileAttributesA SetFileAttributesA CreateFileA",
       kPathGoal, nullptr, 0, false, false},
      {"remove directory, missing", SVC_REMOVE_DIR, nullptr, [](World& w) { return Low(w, kDeepPath); },
       "GlobalGetAtomNameA GlobalDeleteAtom RemoveDirectoryA", kPathGoal, nullptr, 0, false, false},
      {"find first, nothing matches", SVC_FIND_FIRST, nullptr,
       [](World& w) { return MakeLParam(w.Atom("C:\\Quorvel\\Data\\*.*"), 0x37); },
       "GlobalGetAtomNameA GlobalDeleteAtom FindFirstFileA", kPathGoal, nullptr, 0, true, false},
      {"find next, no search", SVC_FIND_NEXT, nullptr, [](World&) { return MakeLParam(0, 0x37); }, "",
       kPathGoal, nullptr, 0, true, false},
      {"find close, no search", SVC_FIND_CLOSE, nullptr, nullptr, "", kPathGoal, nullptr, 0, false,
       false},
      {"file information, missing", SVC_FILE_INFO, nullptr, [](World& w) { return Low(w, kDeepPath); },
       "GlobalGetAtomNameA GlobalDeleteAtom FindFirstFileA", kPathGoal, nullptr, 0, true, false},
      {"local to UTC", SVC_LOCAL_TO_UTC,
       [](World& w) { w.p.clock.standardOffsetMinutes = -300; },
       [](World& w) { return Low(w, "20240131120000"); },
       "GlobalGetAtomNameA GlobalDeleteAtom SystemTimeToFileTime LocalFileTimeToFileTime "
       "FileTimeToSystemTime GlobalAddAtomA",
       kPathGoal, nullptr, 0, true, false},
      {"UTC to local", SVC_UTC_TO_LOCAL, [](World& w) { w.p.clock.standardOffsetMinutes = 60; },
       [](World& w) { return Low(w, "20240731120000"); },
       "GlobalGetAtomNameA GlobalDeleteAtom SystemTimeToFileTime FileTimeToLocalFileTime "
       "FileTimeToSystemTime GlobalAddAtomA",
       kPathGoal, nullptr, 0, true, false},
      {"UTC to local, invalid date", SVC_UTC_TO_LOCAL, nullptr,
       [](World& w) { return Low(w, "20230229120000"); },
       "GlobalGetAtomNameA GlobalDeleteAtom SystemTimeToFileTime", kPathGoal, nullptr, 0, true, false},
      {"network connect dialog", SVC_NET_DIALOG, nullptr, [](World&) { return MakeLParam(0, 1); },
       "WNetConnectionDialog", kPathGoal, nullptr, 0, false, false},
      {"network disconnect dialog", SVC_NET_DIALOG, nullptr, [](World&) { return MakeLParam(0, 0); },
       "WNetDisconnectDialog", kPathGoal, nullptr, 0, false, false},
  };
}

}  // namespace

const std::vector<Scenario>& Scenarios() {
  static const std::vector<Scenario> rows = [] {
    std::vector<Scenario> r = Rows();
    for (Scenario& s : r) {
      const qvtest::RequestKind* kind = qvtest::FindRequestKind(s.code);
      // Codes 0, 1 and those above the last are answered by the dispatch.
      s.served = !kind || s.code <= SVC_ANNOUNCE || qvtest::Served(*kind);
    }
    return r;
  }();
  return rows;
}

}  // namespace qvbench
