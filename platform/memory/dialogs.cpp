#include "platform/memory/dialogs.h"

#include "platform/memory/memory_platform.h"

namespace qv {

// Dialogs that fail at once, as with no user interface.
bool MemoryPlatform::GetOpenFileNameA(OpenFileName*) {
  Call call(this, "GetOpenFileNameA");
  return false;
}
bool MemoryPlatform::GetSaveFileNameA(OpenFileName*) {
  Call call(this, "GetSaveFileNameA");
  return false;
}
uint32_t MemoryPlatform::WNetConnectionDialog(Wnd, uint32_t) {
  Call call(this, "WNetConnectionDialog");
  return 1222;
}
uint32_t MemoryPlatform::WNetDisconnectDialog(Wnd, uint32_t) {
  Call call(this, "WNetDisconnectDialog");
  return 1222;
}

}  // namespace qv
