// The filter conversion and the offsets of the result path: every "#" of
// the filter becomes a NUL and the list is closed by two NULs, nothing
// written past them; the file-name offset follows the last backslash and the
// extension offset the last "." of the last component.
#include <fuzzer/FuzzedDataProvider.h>

#include "dialogs/file_dialog.h"
#include "tests/fuzz/support/exact_text.h"
#include "tests/fuzz/support/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::string filter = in.ConsumeRandomLengthString(300).c_str();
  if (filter.size() > 255) filter.resize(255);
  uint32_t capacity = in.ConsumeIntegralInRange<uint32_t>(static_cast<uint32_t>(filter.size()) + 2, qv::kFilterBuffer);
  std::string path = in.ConsumeRemainingBytesAsString().c_str();
  if (path.size() > 255) path.resize(255);

  std::unique_ptr<char[]> buffer(new char[capacity]);
  memset(buffer.get(), 0x5A, capacity);
  memcpy(buffer.get(), filter.c_str(), filter.size() + 1);
  qv::ConvertFilter(buffer.get(), capacity);
  for (size_t i = 0; i < filter.size(); ++i) {
    char want = filter[i] == '#' ? '\0' : filter[i];
    QV_CHECK(buffer[i] == want, "filter \"%s\": byte %zu is 0x%02X", filter.c_str(), i,
             buffer[i] & 0xFF);
  }
  QV_CHECK(buffer[filter.size()] == '\0' && buffer[filter.size() + 1] == '\0',
           "filter \"%s\" is not closed by two NULs", filter.c_str());
  for (size_t i = filter.size() + 2; i < capacity; ++i)
    QV_CHECK(buffer[i] == 0x5A, "filter \"%s\": byte %zu written", filter.c_str(), i);

  qvfuzz::ExactText exact(path);
  size_t slash = path.rfind('\\');
  uint32_t name = slash == std::string::npos ? 0 : static_cast<uint32_t>(slash + 1);
  size_t dot = path.rfind('.');
  uint32_t extension = (dot != std::string::npos && dot >= name) ? static_cast<uint32_t>(dot + 1)
                                                                  : static_cast<uint32_t>(path.size());
  QV_CHECK(qv::FileNameOffset(exact.get()) == name, "\"%s\": file-name offset %u, expected %u",
           path.c_str(), qv::FileNameOffset(exact.get()), name);
  QV_CHECK(qv::ExtensionOffset(exact.get()) == extension, "\"%s\": extension offset %u, expected %u",
           path.c_str(), qv::ExtensionOffset(exact.get()), extension);
  return 0;
}
