#include "platform/memory/memory_platform.h"

#include <string.h>

namespace qv {

int g_memoryPlatformDepth = 0;

MemoryPlatform::MemoryPlatform() {}

MemoryPlatform::Call::Call(MemoryPlatform* p, const char* name) {
  ++g_memoryPlatformDepth;
  p->calls.push_back(name);
}
MemoryPlatform::Call::~Call() { --g_memoryPlatformDepth; }

std::string MemoryPlatform::CallText() const {
  std::string text;
  for (const char* c : calls) {
    if (!text.empty()) text += ' ';
    text += c;
  }
  return text;
}

size_t MemoryPlatform::CountCalls(const char* name) const {
  size_t n = 0;
  for (const char* c : calls)
    if (strcmp(c, name) == 0) ++n;
  return n;
}

}  // namespace qv
