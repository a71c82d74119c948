#include "platform/memory/files.h"

#include "platform/memory/memory_platform.h"

namespace qv {

// An empty file system: every path names nothing.
Handle MemoryPlatform::FindFirstFileA(const char*, FindData*) {
  Call call(this, "FindFirstFileA");
  return kInvalidHandle;
}
bool MemoryPlatform::FindNextFileA(Handle, FindData*) {
  Call call(this, "FindNextFileA");
  return false;
}
bool MemoryPlatform::FindClose(Handle) {
  Call call(this, "FindClose");
  return false;
}
uint32_t MemoryPlatform::GetShortPathNameA(const char*, char*, uint32_t) {
  Call call(this, "GetShortPathNameA");
  return 0;
}
uint32_t MemoryPlatform::GetFileAttributesA(const char*) {
  Call call(this, "GetFileAttributesA");
  return kInvalidFileAttributes;
}
bool MemoryPlatform::SetFileAttributesA(const char*, uint32_t) {
  Call call(this, "SetFileAttributesA");
  return false;
}
Handle MemoryPlatform::CreateFileA(const char*, uint32_t, uint32_t, void*, uint32_t, uint32_t,
                                   Handle) {
  Call call(this, "CreateFileA");
  return kInvalidHandle;
}
bool MemoryPlatform::CloseHandle(Handle) {
  Call call(this, "CloseHandle");
  return false;
}
bool MemoryPlatform::DeleteFileA(const char*) {
  Call call(this, "DeleteFileA");
  return false;
}
bool MemoryPlatform::MoveFileA(const char*, const char*) {
  Call call(this, "MoveFileA");
  return false;
}
bool MemoryPlatform::CreateDirectoryA(const char*, void*) {
  Call call(this, "CreateDirectoryA");
  return false;
}
bool MemoryPlatform::RemoveDirectoryA(const char*) {
  Call call(this, "RemoveDirectoryA");
  return false;
}
int32_t MemoryPlatform::lstrcmpiA(const char*, const char*) {
  Call call(this, "lstrcmpiA");
  return 1;
}
Handle MemoryPlatform::LoadLibraryA(const char*) {
  Call call(this, "LoadLibraryA");
  return 0;
}
ProcAddress MemoryPlatform::GetProcAddress(Handle, const char*) {
  Call call(this, "GetProcAddress");
  return nullptr;
}
bool MemoryPlatform::FreeLibrary(Handle) {
  Call call(this, "FreeLibrary");
  return false;
}
bool MemoryPlatform::CallGetDiskFreeSpaceExA(ProcAddress, const char*, uint64_t*, uint64_t*,
                                             uint64_t*) {
  Call call(this, "GetDiskFreeSpaceExA");
  return false;
}
bool MemoryPlatform::GetDiskFreeSpaceA(const char*, uint32_t*, uint32_t*, uint32_t*,
                                       uint32_t*) {
  Call call(this, "GetDiskFreeSpaceA");
  return false;
}

}  // namespace qv
