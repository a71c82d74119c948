#include "channel/text.h"
#include "fs/path_forms.h"

namespace qv {

// Stand-in until the path services land: the path as received.
uint32_t ExpandLongPath(Platform&, const char* path, char* output, uint32_t capacity) {
  CopyText(output, capacity, path);
  return 0;
}

}  // namespace qv
