#include "platform/memory/registry.h"

#include "platform/memory/memory_platform.h"

namespace qv {

// An empty registry: no key opens.
int32_t MemoryPlatform::RegOpenKeyExA(RegKey, const char*, uint32_t, uint32_t, RegKey*) {
  Call call(this, "RegOpenKeyExA");
  return kErrorFileNotFound;
}
int32_t MemoryPlatform::RegQueryValueExA(RegKey, const char*, uint32_t*, uint32_t*, uint8_t*,
                                         uint32_t*) {
  Call call(this, "RegQueryValueExA");
  return kErrorInvalidHandle;
}
int32_t MemoryPlatform::RegCreateKeyExA(RegKey, const char*, uint32_t, char*, uint32_t,
                                        uint32_t, void*, RegKey*, uint32_t*) {
  Call call(this, "RegCreateKeyExA");
  return kErrorAccessDenied;
}
int32_t MemoryPlatform::RegSetValueExA(RegKey, const char*, uint32_t, uint32_t,
                                       const uint8_t*, uint32_t) {
  Call call(this, "RegSetValueExA");
  return kErrorInvalidHandle;
}
int32_t MemoryPlatform::RegDeleteKeyA(RegKey, const char*) {
  Call call(this, "RegDeleteKeyA");
  return kErrorInvalidHandle;
}
int32_t MemoryPlatform::RegCloseKey(RegKey) {
  Call call(this, "RegCloseKey");
  return kErrorInvalidHandle;
}

}  // namespace qv
