// The baseline of the start-up and round-trip benchmarks: the least window
// program that announces itself to a host as the service does. It takes the
// host window from its argument text, creates one window, posts the ready
// announcement and answers every message with the default handling. Built
// twice: as it is, and showing its window as the service must.
#include <windows.h>

namespace {

LRESULT CALLBACK BaselineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

unsigned long ParseHandle(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  unsigned long value = 0;
  while (*s >= '0' && *s <= '9') value = value * 10 + static_cast<unsigned long>(*s++ - '0');
  return value;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR argument, int) {
  HWND host = reinterpret_cast<HWND>(static_cast<uintptr_t>(ParseHandle(argument)));
  WNDCLASSA wc = {};
  wc.lpfnWndProc = BaselineProc;
  wc.hInstance = instance;
  wc.lpszClassName = "QuorvelBaseline";
  if (!RegisterClassA(&wc)) return 0;
  HWND window = CreateWindowExA(0, wc.lpszClassName, "baseline", WS_OVERLAPPED, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                instance, nullptr);
  if (!window) return 0;
#ifdef QV_SHOW_WINDOW
  // Shown as the service shows its own: the platform then keeps a surface
  // for the window, which is most of what a shown window costs.
  ShowWindow(window, SW_SHOWDEFAULT);
#endif
  PostMessageA(host, WM_USER, 1,
               static_cast<LPARAM>((reinterpret_cast<uintptr_t>(window) & 0xFFFF) | 0x10000));
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}
