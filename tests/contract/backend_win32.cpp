// The real platform under the contract cases.
#include <windows.h>

#include "platform/win32/win32_platform.h"
#include "tests/contract/contract.h"

namespace qvtest {

namespace {
qv::Win32Platform g_platform;
int g_counter;
}  // namespace

qv::Platform& ContractPlatform() { return g_platform; }
const char* ContractBackend() { return "win32"; }
void ResetContractPlatform() {}

std::string UniqueName(const char* stem) {
  return std::string(stem) + "-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(++g_counter);
}

}  // namespace qvtest
