// Entry point of quorv32.exe.
#include <windows.h>

#include "app/service.h"
#include "platform/win32/win32_platform.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  static qv::Win32Platform platform;
  return qv::ServiceMain(platform, reinterpret_cast<qv::Instance>(instance));
}
