// The in-memory backend under the contract cases.
#include <memory>

#include "platform/memory/memory_platform.h"
#include "tests/contract/contract.h"

namespace qvtest {

namespace {
std::unique_ptr<qv::MemoryPlatform> g_platform;
int g_counter;
}  // namespace

qv::Platform& ContractPlatform() {
  if (!g_platform) g_platform.reset(new qv::MemoryPlatform);
  return *g_platform;
}
const char* ContractBackend() { return "memory"; }
void ResetContractPlatform() { g_platform.reset(new qv::MemoryPlatform); }

std::string UniqueName(const char* stem) {
  return std::string(stem) + "-" + std::to_string(++g_counter);
}

}  // namespace qvtest
