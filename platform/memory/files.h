// The file tree, the short names and the disk, in memory.
#pragma once

namespace qv {

class MemoryFiles {
 public:
};

}  // namespace qv
