// The registry, in memory.
#pragma once

namespace qv {

class MemoryRegistry {
 public:
};

}  // namespace qv
