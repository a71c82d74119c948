// The dialog parameter record: any text reads as the C library's sscanf
// reads "%hu %hu %u %hu %hu %hu %u %hu" (for numbers it can hold), with the
// fields it does not supply 0, and never past the terminator.
#include <stdio.h>

#include <fuzzer/FuzzedDataProvider.h>

#include "dialogs/file_dialog.h"
#include "tests/fuzz/support/exact_text.h"
#include "tests/fuzz/support/world.h"

namespace {

// True when every number in the text has few enough digits for the C
// library to read it without saturating.
bool Readable(const std::string& s) {
  size_t run = 0;
  for (char c : s) {
    run = (c >= '0' && c <= '9') ? run + 1 : 0;
    if (run > 18) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::string raw = in.ConsumeRemainingBytesAsString().c_str();
  if (raw.size() > 255) raw.resize(255);
  qvfuzz::ExactText text(raw);
  qv::DialogParams got;
  memset(&got, 0x5A, sizeof got);
  int n = qv::ParseDialogParams(text.get(), &got);
  QV_CHECK(n >= 0 && n <= 8, "%d fields", n);
  if (!Readable(raw)) return 0;

  unsigned short owner = 0, filter = 0, file = 0, dir = 0, title = 0, ext = 0;
  unsigned index = 0, flags = 0;
  int want = sscanf(raw.c_str(), "%hu %hu %u %hu %hu %hu %u %hu", &owner, &filter, &index, &file,
                    &dir, &title, &flags, &ext);
  if (want < 0) want = 0;  // EOF before the first field
  QV_CHECK(n == want, "\"%s\": %d fields, sscanf reads %d", raw.c_str(), n, want);
  QV_CHECK(got.owner == owner && got.filterAtom == filter && got.filterIndex == index &&
               got.fileAtom == file && got.directoryAtom == dir && got.titleAtom == title &&
               got.flags == flags && got.defExtAtom == ext,
           "\"%s\": %u %u %u %u %u %u %u %u, sscanf: %u %u %u %u %u %u %u %u", raw.c_str(),
           got.owner, got.filterAtom, got.filterIndex, got.fileAtom, got.directoryAtom,
           got.titleAtom, got.flags, got.defExtAtom, owner, filter, index, file, dir, title, flags,
           ext);
  return 0;
}
