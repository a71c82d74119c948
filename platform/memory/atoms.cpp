#include "platform/memory/atoms.h"

#include <string.h>

#include "platform/memory/memory_platform.h"

namespace qv {

namespace {

const Atom kFirstStringAtom = 0xC000;
const size_t kMaxName = 255;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const char* b) {
  size_t n = strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// "#" and decimal digits: an integer atom, the value taken modulo 0x10000
// as the atom table does. Values 0 and 0xC000 up are refused.
enum IntegerName { kStringName, kIntegerName, kBadIntegerName };

IntegerName ParseIntegerName(const char* name, Atom* atom) {
  if (name[0] != '#' || name[1] == '\0') return kStringName;
  uint16_t value = 0;
  for (const char* s = name + 1; *s; ++s) {
    if (*s < '0' || *s > '9') return kStringName;
    value = static_cast<uint16_t>(value * 10 + (*s - '0'));
  }
  if (value == 0 || value >= kFirstStringAtom) return kBadIntegerName;
  *atom = value;
  return kIntegerName;
}

}  // namespace

const MemoryAtoms::Entry* MemoryAtoms::Lookup(Atom atom) const {
  if (atom < kFirstStringAtom) return nullptr;
  size_t slot = atom - kFirstStringAtom;
  if (slot >= entries_.size() || entries_[slot].references == 0) return nullptr;
  return &entries_[slot];
}

Atom MemoryAtoms::Add(const char* name) {
  if (!name) return 0;
  Atom integer = 0;
  switch (ParseIntegerName(name, &integer)) {
    case kIntegerName: return integer;
    case kBadIntegerName: return 0;
    case kStringName: break;
  }
  size_t n = strlen(name);
  if (n == 0 || n > kMaxName) return 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].references > 0 && SameName(entries_[i].name, name)) {
      ++entries_[i].references;
      return static_cast<Atom>(kFirstStringAtom + i);
    }
  }
  size_t slot = 0;
  while (slot < entries_.size() && entries_[slot].references > 0) ++slot;
  if (slot >= capacity || slot >= 0x4000) return 0;
  if (slot == entries_.size()) entries_.emplace_back();
  entries_[slot].name = name;
  entries_[slot].references = 1;
  return static_cast<Atom>(kFirstStringAtom + slot);
}

uint32_t MemoryAtoms::GetName(Atom atom, char* buffer, int32_t capacity) const {
  if (capacity <= 0) return 0;
  std::string name;
  if (atom != 0 && atom < kFirstStringAtom) {
    name = "#" + std::to_string(atom);
  } else {
    const Entry* e = Lookup(atom);
    if (!e) return 0;
    name = e->name;
  }
  size_t n = name.size();
  bool cut = n > static_cast<size_t>(capacity) - 1;
  if (cut) n = static_cast<size_t>(capacity) - 1;
  memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  // A cut name is still copied, but the read reports 0 as a failure does.
  return cut ? 0 : static_cast<uint32_t>(n);
}

Atom MemoryAtoms::Delete(Atom atom) {
  if (atom != 0 && atom < kFirstStringAtom) return 0;
  if (!Lookup(atom)) return atom;
  Entry& e = entries_[atom - kFirstStringAtom];
  if (--e.references == 0) e.name.clear();
  return 0;
}

bool MemoryAtoms::Exists(Atom atom) const { return Lookup(atom) != nullptr; }

std::string MemoryAtoms::Name(Atom atom) const {
  const Entry* e = Lookup(atom);
  return e ? e->name : std::string();
}

Atom MemoryAtoms::Find(const char* name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].references > 0 && SameName(entries_[i].name, name))
      return static_cast<Atom>(kFirstStringAtom + i);
  return 0;
}

int MemoryAtoms::References(Atom atom) const {
  const Entry* e = Lookup(atom);
  return e ? e->references : 0;
}

size_t MemoryAtoms::Count() const {
  size_t n = 0;
  for (const Entry& e : entries_)
    if (e.references > 0) ++n;
  return n;
}

Atom MemoryPlatform::GlobalAddAtomA(const char* name) {
  Call call(this, "GlobalAddAtomA");
  return atoms.Add(name);
}

uint32_t MemoryPlatform::GlobalGetAtomNameA(Atom atom, char* buffer, int32_t capacity) {
  Call call(this, "GlobalGetAtomNameA");
  return atoms.GetName(atom, buffer, capacity);
}

Atom MemoryPlatform::GlobalDeleteAtom(Atom atom) {
  Call call(this, "GlobalDeleteAtom");
  return atoms.Delete(atom);
}

}  // namespace qv
