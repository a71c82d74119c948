// SVC_SHORT_PATH over a file tree the input shapes: the platform's short
// form when it has one; else, for a last component that does not exist,
// the directory's short form within 255 - m bytes, a backslash and the
// component as received; else the path unchanged. Never longer than 255.
#include "channel/dispatch.h"
#include "tests/fuzz/support/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  qvfuzz::World w;
  w.Shape(in);
  std::string path = w.MakeText(in);
  if (path.size() > 255) path.resize(255);  // as the atom table holds it
  qv::Atom atom = path.empty() ? 0 : w.p.atoms.Add(path.c_str());
  // The text the request reads: none for a name the table refuses, "#n"
  // for a name the table takes as an integer atom.
  char argument[256] = "";
  if (atom) w.p.atoms.GetName(atom, argument, sizeof argument);
  path = argument;

  // What the rule gives, asked of the same platform directly.
  std::string want = path;
  char buffer[300] = "";
  w.p.files.GetShortPathName(path.c_str(), buffer, 256);
  if (buffer[0]) {
    want = buffer;
  } else if (!path.empty()) {
    size_t cut = path.rfind('\\');
    if (cut != std::string::npos) {
      size_t m = path.size() - cut - 1;
      char dir[300] = "";
      w.p.files.GetShortPathName(path.substr(0, cut).c_str(), dir, static_cast<uint32_t>(255 - m));
      if (dir[0]) want = std::string(dir) + path.substr(cut);
    }
  }
  if (want.size() > 255) want.resize(255);

  uint32_t result = qv::DispatchRequest(w.p, qvfuzz::World::kInstance, qv::SVC_SHORT_PATH, atom);
  char name[256] = "";
  if (result) w.p.atoms.GetName(static_cast<qv::Atom>(result), name, sizeof name);  // "#n" too
  std::string got = name;
  QV_CHECK(got == want, "short form of \"%s\" is \"%s\", expected \"%s\"", path.c_str(), got.c_str(),
           want.c_str());
  QV_CHECK(w.p.CountCalls("GetShortPathNameA") <= 2, "%zu short-form calls",
           w.p.CountCalls("GetShortPathNameA"));
  return 0;
}
