// The key path text: the root letter's key, the split at the first "|"
// into key path and value name (cut to its buffer), and the length of the
// text in the bytes a value query returned, never past them.
#include <fuzzer/FuzzedDataProvider.h>

#include "registry/registry.h"
#include "tests/fuzz/support/exact_text.h"
#include "tests/fuzz/support/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  char letter = in.ConsumeIntegral<char>();
  uint32_t capacity = in.ConsumeIntegralInRange<uint32_t>(1, 256);
  std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange(0, 300));
  std::string raw = in.ConsumeRemainingBytesAsString().c_str();
  if (raw.size() > 255) raw.resize(255);

  static const struct {
    char letter;
    qv::RegKey key;
  } kRoots[] = {{'C', qv::kHkeyCurrentUser}, {'D', qv::kHkeyDynData},
                {'K', qv::kHkeyCurrentConfig}, {'L', qv::kHkeyLocalMachine},
                {'R', qv::kHkeyClassesRoot},   {'U', qv::kHkeyUsers}};
  qv::RegKey want = 0;
  for (const auto& r : kRoots)
    if (letter == r.letter || letter == r.letter - 'A' + 'a') want = r.key;
  QV_CHECK(qv::RootKeyFromLetter(letter) == want, "letter 0x%02X gives 0x%lX", letter & 0xFF,
           static_cast<unsigned long>(qv::RootKeyFromLetter(letter)));

  qvfuzz::ExactText keyPath(raw);
  std::unique_ptr<char[]> valueName(new char[capacity]);
  qv::SplitValueName(keyPath.get(), valueName.get(), capacity);
  size_t bar = raw.find('|');
  std::string key = raw.substr(0, bar);
  std::string name = bar == std::string::npos ? "" : raw.substr(bar + 1, capacity - 1);
  QV_CHECK(key == keyPath.get(), "key path \"%s\" of \"%s\"", keyPath.get(), raw.c_str());
  QV_CHECK(name == valueName.get(), "value name \"%s\" of \"%s\" in %u bytes", valueName.get(),
           raw.c_str(), capacity);

  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);  // exactly the bytes returned
  if (!bytes.empty()) memcpy(exact.get(), bytes.data(), bytes.size());
  uint32_t n = qv::ValueTextLength(exact.get(), static_cast<uint32_t>(bytes.size()));
  size_t zero = 0;
  while (zero < bytes.size() && bytes[zero] != 0) ++zero;
  QV_CHECK(n == (zero < 255 ? zero : 255), "text length %u of %zu bytes, first zero at %zu", n,
           bytes.size(), zero);
  return 0;
}
