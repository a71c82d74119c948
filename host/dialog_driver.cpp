#include "host/dialog_driver.h"

namespace qvhost {

namespace {

struct Search {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK Visit(HWND window, LPARAM lParam) {
  Search* s = reinterpret_cast<Search*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != s->processId) return TRUE;
  char cls[16] = "";
  GetClassNameA(window, cls, sizeof cls);
  if (lstrcmpA(cls, "#32770") != 0) return TRUE;
  // A dialog is shown once it has set itself up: read it no earlier.
  if (!IsWindowVisible(window)) return TRUE;
  s->found = window;
  return FALSE;
}

}  // namespace

HWND FindProcessDialog(DWORD processId, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    Search s = {processId, nullptr};
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&s));
    if (s.found) return s.found;
    if (GetTickCount() - start >= timeoutMs) return nullptr;
    Sleep(20);
  }
}

std::string WindowText(HWND window) {
  if (!window) return std::string();
  char text[512] = "";
  DWORD_PTR n = 0;
  // WM_GETTEXT with a time limit: the dialog's thread may be busy.
  if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                           SMTO_NORMAL, 5000, &n))
    return std::string();
  return std::string(text, n < sizeof text ? n : sizeof text - 1);
}

std::string ControlText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

HWND FileNameBox(HWND dialog) {
  HWND box = GetDlgItem(dialog, kFileNameCombo);
  if (!box) box = GetDlgItem(dialog, kFileNameEdit);
  return box;
}

bool TypeFileName(HWND dialog, const std::string& text) {
  HWND box = FileNameBox(dialog);
  if (!box) return false;
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                             SMTO_NORMAL, 5000, &ignored) != 0;
}

void PressButton(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool WaitGone(HWND window, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  while (IsWindow(window)) {
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(20);
  }
  return true;
}

}  // namespace qvhost
