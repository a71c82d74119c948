#include "platform/memory/files.h"

#include <ctype.h>
#include <string.h>

#include <algorithm>

#include "platform/memory/memory_platform.h"

namespace qv {

struct MemoryFiles::Node {
  std::string name;       // long name in stored case; empty for a drive root
  std::string shortName;  // empty when the entry has none
  uint32_t attributes = 0;
  FileTime created = {0, 0};
  FileTime accessed = {0, 0};
  FileTime written = {0, 0};
  uint64_t size = 0;
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;

  bool IsDirectory() const { return (attributes & kFileAttributeDirectory) != 0; }
};

namespace {

typedef MemoryFiles::Node Node;

const Handle kKernelModule = 0x7B600000;
const uint32_t kOpenAlways = 4;
const uint32_t kTruncateExisting = 5;
// Attribute bits that SetFileAttributesA and CreateFileA take.
const uint32_t kSettable = 0x01 | 0x02 | 0x04 | 0x20 | 0x80 | 0x100 | 0x1000 | 0x2000;

// What GetProcAddress hands out for the 64-bit disk query.
void DiskFreeSpaceExEntry() {}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool HasWildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }
bool IsNetworkPath(const std::string& s) {
  return s.size() >= 2 && IsSeparator(s[0]) && IsSeparator(s[1]);
}
bool HasDrive(const std::string& s) {
  return s.size() >= 2 && s[1] == ':' && isalpha(static_cast<unsigned char>(s[0]));
}
char Fold(char c) { return static_cast<char>(tolower(static_cast<unsigned char>(c))); }

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// Trailing dots and blanks of a component are not part of the name.
std::string StripTrailing(const std::string& part) {
  if (part == "." || part == "..") return part;
  size_t n = part.size();
  while (n > 0 && (part[n - 1] == '.' || part[n - 1] == ' ')) --n;
  return part.substr(0, n);
}

bool IsValidName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 32 || strchr("<>:\"/\\|?*", c)) return false;
  return true;
}

// '*' any run, '?' exactly one character, letter case ignored.
bool Glob(const char* mask, const char* name) {
  const char* starMask = nullptr;
  const char* starName = nullptr;
  while (*name) {
    if (*mask == '*') {
      starMask = ++mask;
      starName = name;
    } else if (*mask == '?' || (*mask && Fold(*mask) == Fold(*name))) {
      ++mask;
      ++name;
    } else if (starMask) {
      mask = starMask;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*mask == '*') ++mask;
  return *mask == '\0';
}

bool MatchMask(const std::string& mask, const std::string& name) {
  if (Glob(mask.c_str(), name.c_str())) return true;
  // "name.*" also takes a name without an extension.
  if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0)
    return Glob(mask.substr(0, mask.size() - 2).c_str(), name.c_str());
  return false;
}

bool IsShortChar(char c) {
  return isalnum(static_cast<unsigned char>(c)) || strchr("!#$%&'()-@^_`{}~", c) ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool IsValidShortName(const std::string& name) {
  size_t dot = name.find('.');
  if (dot != name.rfind('.')) return false;
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string::npos && ext.empty()) return false;
  for (char c : base + ext)
    if (!IsShortChar(c)) return false;
  return true;
}

std::string ShortPart(const std::string& text, size_t limit) {
  std::string out;
  for (char c : text) {
    if (out.size() == limit) break;
    if (c == ' ' || c == '.') continue;
    out += IsShortChar(c) ? static_cast<char>(toupper(static_cast<unsigned char>(c))) : '_';
  }
  return out;
}

Node* Child(const Node* dir, const std::string& name) {
  for (const auto& c : dir->children)
    if (EqualNoCase(c->name, name) || (!c->shortName.empty() && EqualNoCase(c->shortName, name)))
      return c.get();
  return nullptr;
}

// An 8.3 name of the backend's own for a long name that is not one.
std::string MakeShortName(const Node* dir, const std::string& name, const Node* self) {
  if (IsValidShortName(name)) return "";
  size_t dot = name.rfind('.');
  bool hasExt = dot != std::string::npos && dot > 0;
  std::string base = ShortPart(hasExt ? name.substr(0, dot) : name, 6);
  std::string ext = hasExt ? ShortPart(name.substr(dot + 1), 3) : "";
  if (base.empty()) base = "_";
  for (int n = 1;; ++n) {
    std::string tail = "~" + std::to_string(n);
    std::string candidate = base.substr(0, std::min(base.size(), 8 - tail.size())) + tail;
    if (!ext.empty()) candidate += "." + ext;
    Node* clash = Child(dir, candidate);
    if (!clash || clash == self) return candidate;
  }
}

FindData Describe(const Node& node, const char* name, bool withShortName) {
  FindData d;
  memset(&d, 0, sizeof d);
  d.dwFileAttributes = node.attributes;
  d.ftCreationTime = node.created;
  d.ftLastAccessTime = node.accessed;
  d.ftLastWriteTime = node.written;
  d.nFileSizeHigh = static_cast<uint32_t>(node.size >> 32);
  d.nFileSizeLow = static_cast<uint32_t>(node.size);
  strncpy(d.cFileName, name, sizeof d.cFileName - 1);
  if (withShortName)
    strncpy(d.cAlternateFileName, node.shortName.c_str(), sizeof d.cAlternateFileName - 1);
  return d;
}

// The components of a path, resolved against the current directory:
// separators collapsed, "." and ".." applied.
struct ParsedPath {
  char drive = 'C';
  std::vector<std::string> parts;
  bool trailingSeparator = false;
};

void Split(const std::string& text, size_t from, std::vector<std::string>* parts) {
  size_t i = from;
  while (i < text.size()) {
    if (IsSeparator(text[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && !IsSeparator(text[j])) ++j;
    std::string part = StripTrailing(text.substr(i, j - i));
    if (part == "..") {
      if (!parts->empty()) parts->pop_back();
    } else if (part != "." && !part.empty()) {
      parts->push_back(part);
    }
    i = j;
  }
}

bool Parse(const std::string& text, const std::string& current, ParsedPath* out) {
  if (text.empty() || IsNetworkPath(text)) return false;
  ParsedPath cwd;
  if (HasDrive(current)) {
    cwd.drive = static_cast<char>(toupper(static_cast<unsigned char>(current[0])));
    Split(current, 2, &cwd.parts);
  }
  size_t from = 0;
  out->drive = cwd.drive;
  if (HasDrive(text)) {
    out->drive = static_cast<char>(toupper(static_cast<unsigned char>(text[0])));
    from = 2;
  }
  bool absolute = from < text.size() && IsSeparator(text[from]);
  if (!absolute && out->drive == cwd.drive) out->parts = cwd.parts;
  Split(text, from, &out->parts);
  out->trailingSeparator = IsSeparator(text.back());
  return true;
}

}  // namespace

MemoryFiles::MemoryFiles() : now(MakeFileTime(2020, 1, 1, 12, 0, 0)) { AddDrive('C'); }
MemoryFiles::~MemoryFiles() {}

FileSpec MemoryFiles::DirectorySpec() {
  FileSpec spec;
  spec.attributes = kFileAttributeDirectory;
  return spec;
}

void MemoryFiles::AddDrive(char letter) {
  char d = static_cast<char>(toupper(static_cast<unsigned char>(letter)));
  Drive& drive = drives_[d];
  if (drive.root) return;
  drive.root.reset(new Node);
  drive.root->attributes = kFileAttributeDirectory;
  // 10 GB with 4 GB free, the same by both queries.
  drive.disk.sectorsPerCluster = 8;
  drive.disk.bytesPerSector = 512;
  drive.disk.totalClusters = 2500000;
  drive.disk.freeClusters = 1000000;
  drive.disk.totalBytes = 4096ull * drive.disk.totalClusters;
  drive.disk.totalFreeBytes = 4096ull * drive.disk.freeClusters;
  drive.disk.availableToCaller = drive.disk.totalFreeBytes;
}

MemoryDisk& MemoryFiles::Disk(char letter) {
  return drives_.at(static_cast<char>(toupper(static_cast<unsigned char>(letter)))).disk;
}

Node* MemoryFiles::Resolve(const std::string& path) const {
  if (HasWildcards(path)) return nullptr;
  ParsedPath parsed;
  if (!Parse(path, currentDirectory, &parsed)) return nullptr;
  auto drive = drives_.find(parsed.drive);
  if (drive == drives_.end()) return nullptr;
  Node* node = drive->second.root.get();
  for (const std::string& part : parsed.parts) {
    if (!node->IsDirectory()) return nullptr;
    node = Child(node, part);
    if (!node) return nullptr;
  }
  if (parsed.trailingSeparator && !node->IsDirectory()) return nullptr;
  return node;
}

Node* MemoryFiles::ResolveParent(const std::string& path, std::string* name) const {
  if (HasWildcards(path)) return nullptr;
  ParsedPath parsed;
  if (!Parse(path, currentDirectory, &parsed) || parsed.parts.empty()) return nullptr;
  auto drive = drives_.find(parsed.drive);
  if (drive == drives_.end()) return nullptr;
  *name = parsed.parts.back();
  Node* node = drive->second.root.get();
  for (size_t i = 0; i + 1 < parsed.parts.size(); ++i) {
    node = Child(node, parsed.parts[i]);
    if (!node || !node->IsDirectory()) return nullptr;
  }
  return node;
}

Node* MemoryFiles::Make(Node* parent, const std::string& name, const FileSpec& spec,
                        bool directory) {
  if (!parent || !parent->IsDirectory() || !IsValidName(name) || Child(parent, name))
    return nullptr;
  std::unique_ptr<Node> node(new Node);
  node->name = name;
  node->shortName = spec.shortName ? spec.shortName : MakeShortName(parent, name, nullptr);
  node->attributes = directory ? (spec.attributes | kFileAttributeDirectory)
                               : (spec.attributes & ~kFileAttributeDirectory);
  node->created = spec.created;
  node->accessed = spec.accessed;
  node->written = spec.written;
  node->size = directory ? 0 : spec.size;
  node->parent = parent;
  parent->children.push_back(std::move(node));
  return parent->children.back().get();
}

bool MemoryFiles::HasOpenFile(const Node* node) const {
  for (const auto& f : files_)
    if (f.second == node) return true;
  return false;
}

MemoryFiles::Drive* MemoryFiles::DriveOf(const Node* node) {
  while (node->parent) node = node->parent;
  for (auto& d : drives_)
    if (d.second.root.get() == node) return &d.second;
  return nullptr;
}

// Fixture API.

bool MemoryFiles::AddFile(const std::string& path, const FileSpec& spec) {
  std::string name;
  return Make(ResolveParent(path, &name), name, spec, false) != nullptr;
}

bool MemoryFiles::AddDirectory(const std::string& path, FileSpec spec) {
  std::string name;
  return Make(ResolveParent(path, &name), name, spec, true) != nullptr;
}

bool MemoryFiles::Exists(const std::string& path) const { return Resolve(path) != nullptr; }

uint32_t MemoryFiles::Attributes(const std::string& path) const {
  Node* node = Resolve(path);
  return node ? node->attributes : kInvalidFileAttributes;
}

uint64_t MemoryFiles::Size(const std::string& path) const {
  Node* node = Resolve(path);
  return node ? node->size : 0;
}

FileTime MemoryFiles::WriteTime(const std::string& path) const {
  Node* node = Resolve(path);
  return node ? node->written : FileTime{0, 0};
}

std::string MemoryFiles::ShortName(const std::string& path) const {
  Node* node = Resolve(path);
  return node ? node->shortName : "";
}

std::string MemoryFiles::StoredName(const std::string& path) const {
  Node* node = Resolve(path);
  return node ? node->name : "";
}

std::vector<std::string> MemoryFiles::Names(const std::string& directory) const {
  std::vector<std::string> names;
  Node* node = Resolve(directory);
  if (node)
    for (const auto& c : node->children) names.push_back(c->name);
  return names;
}

bool MemoryFiles::RemoveTree(const std::string& path) {
  Node* node = Resolve(path);
  if (!node || !node->parent) return false;
  for (auto f = files_.begin(); f != files_.end();) {
    const Node* n = f->second;
    while (n && n != node) n = n->parent;
    f = n ? files_.erase(f) : std::next(f);
  }
  auto& siblings = node->parent->children;
  for (auto i = siblings.begin(); i != siblings.end(); ++i)
    if (i->get() == node) {
      siblings.erase(i);
      return true;
    }
  return false;
}

// Searches.

Handle MemoryFiles::FindFirst(const char* pattern, FindData* data) {
  std::string text = pattern ? pattern : "";
  if (text.empty() || IsSeparator(text.back()) || IsNetworkPath(text)) return kInvalidHandle;
  size_t cut = text.find_last_of("\\/");
  std::string directory, mask;
  if (cut != std::string::npos) {
    directory = text.substr(0, cut + 1);
    mask = text.substr(cut + 1);
  } else if (HasDrive(text)) {
    directory = text.substr(0, 2);
    mask = text.substr(2);
  } else {
    directory = currentDirectory;
    mask = text;
  }
  Node* dir = Resolve(directory);
  if (!dir || !dir->IsDirectory()) return kInvalidHandle;
  if (mask != "." && mask != "..") {
    size_t n = mask.size();
    while (n > 0 && (mask[n - 1] == '.' || mask[n - 1] == ' ')) --n;
    mask.resize(n);
  }
  if (mask.empty()) return kInvalidHandle;

  Search search;
  if (dir->parent) {
    if (MatchMask(mask, ".")) search.entries.push_back(Describe(*dir, ".", false));
    if (MatchMask(mask, "..")) search.entries.push_back(Describe(*dir->parent, "..", false));
  }
  for (const auto& c : dir->children)
    if (MatchMask(mask, c->name) || (!c->shortName.empty() && MatchMask(mask, c->shortName)))
      search.entries.push_back(Describe(*c, c->name.c_str(), true));
  if (search.entries.empty()) return kInvalidHandle;
  *data = search.entries[0];
  search.next = 1;
  Handle handle = NewHandle();
  searches_[handle] = std::move(search);
  return handle;
}

bool MemoryFiles::FindNext(Handle handle, FindData* data) {
  auto s = searches_.find(handle);
  if (s == searches_.end() || s->second.next >= s->second.entries.size()) return false;
  *data = s->second.entries[s->second.next++];
  return true;
}

bool MemoryFiles::FindClose(Handle handle) { return searches_.erase(handle) == 1; }

// Paths and attributes.

uint32_t MemoryFiles::GetShortPathName(const char* path, char* buffer, uint32_t capacity) {
  std::string text = path ? path : "";
  if (text.empty() || HasWildcards(text) || IsNetworkPath(text)) return 0;
  std::string out;
  size_t i = 0;
  Node* dir = nullptr;
  if (HasDrive(text)) {
    auto drive = drives_.find(static_cast<char>(toupper(static_cast<unsigned char>(text[0]))));
    if (drive == drives_.end()) return 0;
    out = text.substr(0, 2);
    i = 2;
    dir = (i < text.size() && IsSeparator(text[i])) ? drive->second.root.get()
                                                     : Resolve(text.substr(0, 2));
  } else {
    dir = Resolve(IsSeparator(text[0]) ? std::string("\\") : currentDirectory);
  }
  if (!dir) return 0;
  // Separators, "." and ".." stay as given; every other component becomes
  // its short name, or its stored long name when it has none.
  while (i < text.size()) {
    if (IsSeparator(text[i])) {
      out += text[i++];
      continue;
    }
    size_t j = i;
    while (j < text.size() && !IsSeparator(text[j])) ++j;
    std::string part = text.substr(i, j - i);
    i = j;
    out += part == "." || part == ".." ? part : "";
    if (part == ".") continue;
    if (part == "..") {
      if (dir->parent) dir = dir->parent;
      continue;
    }
    Node* child = dir->IsDirectory() ? Child(dir, StripTrailing(part)) : nullptr;
    if (!child) return 0;
    out += child->shortName.empty() ? child->name : child->shortName;
    dir = child;
  }
  if (IsSeparator(text.back()) && !dir->IsDirectory()) return 0;
  if (out.size() + 1 > capacity) return static_cast<uint32_t>(out.size() + 1);
  memcpy(buffer, out.c_str(), out.size() + 1);
  return static_cast<uint32_t>(out.size());
}

uint32_t MemoryFiles::GetAttributes(const char* path) {
  Node* node = Resolve(path ? path : "");
  return node ? node->attributes : kInvalidFileAttributes;
}

bool MemoryFiles::SetAttributes(const char* path, uint32_t attributes) {
  Node* node = Resolve(path ? path : "");
  if (!node) return false;
  uint32_t value = attributes & kSettable;
  if (node->IsDirectory()) {
    node->attributes = kFileAttributeDirectory | (value & ~kFileAttributeNormal);
    return true;
  }
  if (value & ~kFileAttributeNormal) value &= ~kFileAttributeNormal;
  node->attributes = value ? value : kFileAttributeNormal;
  return true;
}

// Files and directories.

Handle MemoryFiles::CreateFile(const char* path, uint32_t access, uint32_t disposition,
                               uint32_t flags) {
  std::string text = path ? path : "";
  if (text.empty() || IsSeparator(text.back()) || disposition < kCreateNew ||
      disposition > kTruncateExisting)
    return kInvalidHandle;
  std::string name;
  Node* parent = ResolveParent(text, &name);
  if (!parent) return kInvalidHandle;
  Node* node = Child(parent, name);
  uint32_t given = flags & kSettable & ~kFileAttributeNormal;
  if (node) {
    if (node->IsDirectory() || disposition == kCreateNew) return kInvalidHandle;
    bool truncate = disposition == kCreateAlways || disposition == kTruncateExisting;
    if ((truncate || (access & kGenericWrite)) && (node->attributes & kFileAttributeReadOnly))
      return kInvalidHandle;
    if (disposition == kCreateAlways) {
      // Overwriting a hidden or system file must ask for those bits again.
      uint32_t kept = node->attributes & (kFileAttributeHidden | kFileAttributeSystem);
      if ((given & kept) != kept) return kInvalidHandle;
      node->attributes = given | kFileAttributeArchive;
    }
    if (truncate) {
      node->size = 0;
      node->written = now;
    }
  } else {
    if (disposition == kOpenExisting || disposition == kTruncateExisting) return kInvalidHandle;
    FileSpec spec;
    spec.attributes = given | kFileAttributeArchive;
    spec.created = spec.accessed = spec.written = now;
    node = Make(parent, name, spec, false);
    if (!node) return kInvalidHandle;
  }
  Handle handle = NewHandle();
  files_[handle] = node;
  return handle;
}

bool MemoryFiles::CloseHandle(Handle handle) { return files_.erase(handle) == 1; }

bool MemoryFiles::DeleteFile(const char* path) {
  Node* node = Resolve(path ? path : "");
  if (!node || node->IsDirectory() || (node->attributes & kFileAttributeReadOnly) ||
      HasOpenFile(node))
    return false;
  auto& siblings = node->parent->children;
  siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                              [node](const std::unique_ptr<Node>& n) { return n.get() == node; }));
  return true;
}

bool MemoryFiles::MoveFile(const char* source, const char* target) {
  Node* node = Resolve(source ? source : "");
  std::string name;
  Node* parent = ResolveParent(target ? target : "", &name);
  if (!node || !node->parent || !parent || !IsValidName(name) || HasOpenFile(node))
    return false;
  Node* existing = Child(parent, name);
  if (existing && existing != node) return false;  // never replaces
  if (node->IsDirectory()) {
    if (DriveOf(node) != DriveOf(parent)) return false;
    for (const Node* n = parent; n; n = n->parent)
      if (n == node) return false;
  }
  auto& siblings = node->parent->children;
  auto at = std::find_if(siblings.begin(), siblings.end(),
                         [node](const std::unique_ptr<Node>& n) { return n.get() == node; });
  std::unique_ptr<Node> moved = std::move(*at);
  siblings.erase(at);
  moved->name = name;
  moved->shortName = MakeShortName(parent, name, moved.get());
  moved->parent = parent;
  parent->children.push_back(std::move(moved));
  return true;
}

bool MemoryFiles::CreateDirectory(const char* path) {
  std::string name;
  Node* parent = ResolveParent(path ? path : "", &name);
  FileSpec spec = DirectorySpec();
  spec.created = spec.accessed = spec.written = now;
  return Make(parent, name, spec, true) != nullptr;
}

bool MemoryFiles::RemoveDirectory(const char* path) {
  Node* node = Resolve(path ? path : "");
  if (!node || !node->parent || !node->IsDirectory() || !node->children.empty() ||
      (node->attributes & kFileAttributeReadOnly))
    return false;
  return RemoveTree(path);
}

// Modules and disks.

Handle MemoryFiles::LoadLibrary(const char* module) {
  if (!kernelLoads || !module) return 0;
  std::string name = module;
  if (!EqualNoCase(name, "KERNEL32.DLL") && !EqualNoCase(name, "KERNEL32")) return 0;
  ++moduleReferences_;
  return kKernelModule;
}

ProcAddress MemoryFiles::GetProcAddress(Handle module, const char* name) {
  if (module != kKernelModule || moduleReferences_ == 0 || !name || !hasDiskFreeSpaceEx ||
      strcmp(name, "GetDiskFreeSpaceExA") != 0)
    return nullptr;
  return &DiskFreeSpaceExEntry;
}

bool MemoryFiles::FreeLibrary(Handle module) {
  if (module != kKernelModule || moduleReferences_ == 0) return false;
  --moduleReferences_;
  return true;
}

bool MemoryFiles::DiskFreeSpaceEx(ProcAddress function, const char* root, uint64_t* available,
                                  uint64_t* total, uint64_t* totalFree) {
  if (function != &DiskFreeSpaceExEntry) return false;
  std::string text = root ? root : "";
  Node* node = text.empty() ? nullptr : Resolve(text);
  if (!node || !node->IsDirectory()) return false;
  const MemoryDisk& disk = DriveOf(node)->disk;
  if (disk.extendedFails) return false;
  if (available) *available = disk.availableToCaller;
  if (total) *total = disk.totalBytes;
  if (totalFree) *totalFree = disk.totalFreeBytes;
  return true;
}

bool MemoryFiles::DiskFreeSpace(const char* root, uint32_t* sectorsPerCluster,
                                uint32_t* bytesPerSector, uint32_t* freeClusters,
                                uint32_t* totalClusters) {
  std::string text = root ? root : "";
  Node* node = text.empty() ? nullptr : Resolve(text);
  if (!node || !node->IsDirectory()) return false;
  const MemoryDisk& disk = DriveOf(node)->disk;
  if (disk.clusterFails) return false;
  *sectorsPerCluster = disk.sectorsPerCluster;
  *bytesPerSector = disk.bytesPerSector;
  *freeClusters = disk.freeClusters;
  *totalClusters = disk.totalClusters;
  return true;
}

// The platform methods: each is logged, then served by the model.

Handle MemoryPlatform::FindFirstFileA(const char* pattern, FindData* data) {
  Call call(this, "FindFirstFileA");
  return files.FindFirst(pattern, data);
}
bool MemoryPlatform::FindNextFileA(Handle search, FindData* data) {
  Call call(this, "FindNextFileA");
  return files.FindNext(search, data);
}
bool MemoryPlatform::FindClose(Handle search) {
  Call call(this, "FindClose");
  return files.FindClose(search);
}
uint32_t MemoryPlatform::GetShortPathNameA(const char* path, char* buffer, uint32_t capacity) {
  Call call(this, "GetShortPathNameA");
  return files.GetShortPathName(path, buffer, capacity);
}
uint32_t MemoryPlatform::GetFileAttributesA(const char* path) {
  Call call(this, "GetFileAttributesA");
  return files.GetAttributes(path);
}
bool MemoryPlatform::SetFileAttributesA(const char* path, uint32_t attributes) {
  Call call(this, "SetFileAttributesA");
  return files.SetAttributes(path, attributes);
}
Handle MemoryPlatform::CreateFileA(const char* path, uint32_t access, uint32_t, void*,
                                   uint32_t disposition, uint32_t flags, Handle) {
  Call call(this, "CreateFileA");
  return files.CreateFile(path, access, disposition, flags);
}
bool MemoryPlatform::CloseHandle(Handle handle) {
  Call call(this, "CloseHandle");
  return files.CloseHandle(handle);
}
bool MemoryPlatform::DeleteFileA(const char* path) {
  Call call(this, "DeleteFileA");
  return files.DeleteFile(path);
}
bool MemoryPlatform::MoveFileA(const char* source, const char* target) {
  Call call(this, "MoveFileA");
  return files.MoveFile(source, target);
}
bool MemoryPlatform::CreateDirectoryA(const char* path, void*) {
  Call call(this, "CreateDirectoryA");
  return files.CreateDirectory(path);
}
bool MemoryPlatform::RemoveDirectoryA(const char* path) {
  Call call(this, "RemoveDirectoryA");
  return files.RemoveDirectory(path);
}
int32_t MemoryPlatform::lstrcmpiA(const char* a, const char* b) {
  Call call(this, "lstrcmpiA");
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a ? a : "");
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b ? b : "");
  for (;; ++x, ++y) {
    int cx = tolower(*x), cy = tolower(*y);
    if (cx != cy) return cx < cy ? -1 : 1;
    if (cx == 0) return 0;
  }
}
Handle MemoryPlatform::LoadLibraryA(const char* module) {
  Call call(this, "LoadLibraryA");
  return files.LoadLibrary(module);
}
ProcAddress MemoryPlatform::GetProcAddress(Handle module, const char* name) {
  Call call(this, "GetProcAddress");
  return files.GetProcAddress(module, name);
}
bool MemoryPlatform::FreeLibrary(Handle module) {
  Call call(this, "FreeLibrary");
  return files.FreeLibrary(module);
}
bool MemoryPlatform::CallGetDiskFreeSpaceExA(ProcAddress function, const char* root,
                                             uint64_t* availableToCaller, uint64_t* totalBytes,
                                             uint64_t* totalFreeBytes) {
  Call call(this, "GetDiskFreeSpaceExA");
  return files.DiskFreeSpaceEx(function, root, availableToCaller, totalBytes, totalFreeBytes);
}
bool MemoryPlatform::GetDiskFreeSpaceA(const char* root, uint32_t* sectorsPerCluster,
                                       uint32_t* bytesPerSector, uint32_t* freeClusters,
                                       uint32_t* totalClusters) {
  Call call(this, "GetDiskFreeSpaceA");
  return files.DiskFreeSpace(root, sectorsPerCluster, bytesPerSector, freeClusters,
                             totalClusters);
}

}  // namespace qv
