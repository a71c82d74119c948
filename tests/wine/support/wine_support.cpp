#include "tests/wine/support/wine_support.h"

#include <stdio.h>

namespace qvtest {

std::string ServicePath() { return qvhost::Client::DefaultServicePath(); }

void ServiceTest::SetUp() {
  ASSERT_TRUE(client.Start(ServicePath())) << "service did not announce itself";
}

void ServiceTest::TearDown() {
  if (client.OwnsService()) {
    EXPECT_EQ(0, client.Quit()) << "quit with closing announcement and exit code 0";
  }
}

namespace {

struct WindowSearch {
  DWORD processId;
  const char* className;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
  WindowSearch* search = reinterpret_cast<WindowSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char cls[64] = "";
  GetClassNameA(window, cls, sizeof cls);
  if (pid == search->processId && lstrcmpiA(cls, search->className) == 0)
    search->found.push_back(window);
  return TRUE;
}

BOOL CALLBACK CollectStaticText(HWND child, LPARAM param) {
  std::vector<std::string>* texts = reinterpret_cast<std::vector<std::string>*>(param);
  char cls[32] = "";
  GetClassNameA(child, cls, sizeof cls);
  if (lstrcmpiA(cls, "Static") == 0) {
    char text[512] = "";
    GetWindowTextA(child, text, sizeof text);
    if (text[0]) texts->push_back(text);
  }
  return TRUE;
}

}  // namespace

std::vector<HWND> WindowsOf(DWORD processId, const char* className) {
  WindowSearch search = {processId, className, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

SeenBox DismissBoxOf(DWORD processId, int button, DWORD timeoutMs) {
  SeenBox seen;
  DWORD start = GetTickCount();
  for (;;) {
    std::vector<HWND> boxes = WindowsOf(processId, "#32770");
    if (!boxes.empty()) {
      // A box is read once it is shown: before that its texts may be unset.
      HWND box = boxes.front();
      bool last = GetTickCount() - start >= timeoutMs;
      if (IsWindowVisible(box) || last) {
        char caption[256] = "";
        GetWindowTextA(box, caption, sizeof caption);
        seen.caption = caption;
        seen.texts.clear();
        EnumChildWindows(box, CollectStaticText, reinterpret_cast<LPARAM>(&seen.texts));
        seen.found = true;
        PostMessageA(box, WM_COMMAND, button, 0);
        return seen;
      }
    }
    if (GetTickCount() - start >= timeoutMs + 1000) return seen;
    Sleep(10);
  }
}

bool RunningOnWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::string UniqueText(const char* stem) {
  static int counter;
  return std::string(stem) + "-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(++counter);
}

std::string StampOf(const SYSTEMTIME& st) {
  char text[40];
  snprintf(text, sizeof text, "%04hu%02hu%02hu%02hu%02hu%02hu", st.wYear, st.wMonth, st.wDay,
           st.wHour, st.wMinute, st.wSecond);
  return text;
}

bool AtomAlive(ATOM atom, std::string* name) {
  char buffer[256];
  UINT n = GlobalGetAtomNameA(atom, buffer, sizeof buffer);
  if (name) name->assign(buffer, n);
  return n != 0;
}

}  // namespace qvtest
