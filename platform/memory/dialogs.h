// The common dialogs and the network dialogs, scripted.
#pragma once

namespace qv {

class MemoryDialogs {
 public:
};

}  // namespace qv
