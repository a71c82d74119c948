#include "fs/path_forms.h"

#include <string.h>

#include "channel/atom_text.h"
#include "channel/handlers.h"
#include "channel/text.h"

namespace qv {

namespace {

// Longest pattern the platform's ANSI searches take, with its terminator.
const size_t kPatternBuffer = 260;

// What every level of one expansion shares: the deeper levels have finished
// with it before a level searches, so one copy serves them all and each
// level's own frame stays small (a path of 255 backslashes nests 256 deep).
struct ExpandScratch {
  char pattern[kPatternBuffer];
  FindData entry;
};

// Copies the first length characters of path into output, cut to capacity.
void KeepAsReceived(const char* path, size_t length, char* output, uint32_t capacity) {
  size_t n = length < capacity - 1 ? length : capacity - 1;
  memcpy(output, path, n);
  output[n] = '\0';
}

// One level: the path is path[0, length).
uint32_t ExpandLevel(Platform& p, const char* path, size_t length, char* output,
                     uint32_t capacity, ExpandScratch* s) {
  size_t cut = length;
  while (cut > 0 && path[cut - 1] != '\\') --cut;
  if (cut == 0) {  // no backslash: the drive name or first component as given
    KeepAsReceived(path, length, output, capacity);
    return 0;
  }
  uint32_t result = ExpandLevel(p, path, cut - 1, output, capacity, s);

  if (length >= kPatternBuffer) {  // too long for any search to find
    KeepAsReceived(path, length, output, capacity);
    return result;
  }
  memcpy(s->pattern, path, length);
  s->pattern[length] = '\0';
  memset(&s->entry, 0, sizeof s->entry);
  Handle search = p.FindFirstFileA(s->pattern, &s->entry);
  if (search == kInvalidHandle) {
    KeepAsReceived(path, length, output, capacity);
    return result;
  }
  p.FindClose(search);
  const char* name = s->entry.cFileName;
  size_t nameLength = TextLength(name, sizeof s->entry.cFileName - 1);
  size_t used = TextLength(output, capacity);
  if (capacity < used + nameLength + 2) {
    KeepAsReceived(path, length, output, capacity);
    return capacity + 1;
  }
  output[used] = '\\';
  memcpy(output + used + 1, name, nameLength);
  output[used + 1 + nameLength] = '\0';
  return result;
}

}  // namespace

uint32_t ExpandLongPath(Platform& p, const char* path, char* output, uint32_t capacity) {
  if (capacity == 0) return 1;
  ExpandScratch scratch;
  return ExpandLevel(p, path, strlen(path), output, capacity, &scratch);
}

uint32_t HandleLongPath(const Request& r) {
  Platform& p = r.platform;
  char path[kTextBuffer];
  char output[kTextBuffer];
  TakeAtomText(p, r.Low(), path, sizeof path);
  output[0] = '\0';
  ExpandLongPath(p, path, output, sizeof output);
  return PutAtomText(p, output);
}

uint32_t HandleShortPath(const Request& r) {
  Platform& p = r.platform;
  char path[kTextBuffer];
  char shortForm[kTextBuffer];
  TakeAtomText(p, r.Low(), path, sizeof path);
  shortForm[0] = '\0';
  p.GetShortPathNameA(path, shortForm, sizeof shortForm);
  shortForm[sizeof shortForm - 1] = '\0';
  if (shortForm[0] == '\0' && path[0] != '\0') {
    // The last component may not exist yet: take the short form of its
    // directory and put the component back as received.
    ptrdiff_t cut = LastIndexOf(path, '\\');
    if (cut >= 0) {
      size_t last = TextLength(path + cut + 1, sizeof path);
      path[cut] = '\0';
      p.GetShortPathNameA(path, shortForm, static_cast<uint32_t>(kAtomTextMax - last));
      path[cut] = '\\';
      shortForm[kAtomTextMax - last - 1] = '\0';
      if (shortForm[0] != '\0') AppendText(shortForm, sizeof shortForm, path + cut);
    }
  }
  return PutAtomText(p, shortForm[0] != '\0' ? shortForm : path);
}

}  // namespace qv
