// Registry entries named by key path text: the root letter at character 0,
// the subkey path after it.
#pragma once

#include <stdint.h>

#include "platform/types.h"

namespace qv {

// The predefined root key of a root letter (either case), or 0.
RegKey RootKeyFromLetter(char letter);

// Length of the text held in the bytes a value query returned: up to the
// first zero byte, or all of them when none is zero, at most 255.
uint32_t ValueTextLength(const uint8_t* data, uint32_t byteCount);

// Cuts a key path text at its first "|" (searched from character 0) and
// copies what followed it into valueName (capacity bytes); empty when there
// is no "|".
void SplitValueName(char* keyPath, char* valueName, uint32_t capacity);

}  // namespace qv
