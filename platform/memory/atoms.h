// A global atom table with Windows' semantics: names of 1 to 255 characters
// matched without regard to letter case (the first spelling is kept),
// reference counts, string atoms from 0xC000 up, and "#n" names that give
// the integer atom n without an entry ("#0" and n from 0xC000 up refused).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/types.h"

namespace qv {

class MemoryAtoms {
 public:
  // Entries the table can hold; a test shrinks it to make the table full.
  size_t capacity = 0x4000;

  Atom Add(const char* name);
  // Copies the name cut to capacity - 1 characters; returns the length
  // copied, 0 when the name was cut or the atom names nothing (then the
  // buffer is left alone).
  uint32_t GetName(Atom atom, char* buffer, int32_t capacity) const;
  // Removes one reference; 0 on success, the atom when it names nothing.
  Atom Delete(Atom atom);

  // For tests.
  bool Exists(Atom atom) const;
  std::string Name(Atom atom) const;  // empty when it names nothing
  Atom Find(const char* name) const;  // 0 when absent
  int References(Atom atom) const;
  size_t Count() const;  // live string atoms

 private:
  struct Entry {
    std::string name;
    int references = 0;
  };
  std::vector<Entry> entries_;  // slot i is atom 0xC000 + i
  const Entry* Lookup(Atom atom) const;
};

}  // namespace qv
