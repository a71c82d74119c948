// Single file and directory operations.
#pragma once

#include "platform/platform.h"

namespace qv {

// Clears read-only (and with it hidden and system: the attributes become
// archive alone) when the path is read-only or its attributes cannot be
// read; leaves every other file alone.
void MakeWritable(Platform& p, const char* path);

// Local file times that have a DOS date and time: 1980-01-01 00:00:00 up to,
// not including, 2108-01-01.
const uint64_t kDosTimeFirst = 119600064000000000ull;
const uint64_t kDosTimeEnd = 159992928000000000ull;

}  // namespace qv
