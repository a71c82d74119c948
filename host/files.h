// File helpers of the host side: fixtures of tests, benchmarks and the demo.
#pragma once

#include <string>

namespace qvhost {

// Removes a directory with everything below it, read-only entries included.
void RemoveTree(const std::string& path);

}  // namespace qvhost
