// Working a dialog of another process from the outside, as a user would:
// find it, read its controls, type a file name, press a button. Used where
// no one sits at the screen (tests, quorvctl --auto).
#pragma once

#include <windows.h>

#include <string>

namespace qvhost {

// Control ids of the common file dialogs.
const int kFileNameEdit = 1152;   // edt1
const int kFileNameCombo = 1148;  // cmb13, the Explorer-style name box
const int kFileList = 1120;       // lst1
const int kDirectoryList = 1121;  // lst2
const int kDriveList = 1137;      // cmb2

// The first shown top-level dialog (class "#32770") of the process, waiting
// up to timeoutMs for one to appear; nullptr when none did.
HWND FindProcessDialog(DWORD processId, DWORD timeoutMs);

std::string WindowText(HWND window);
std::string ControlText(HWND dialog, int id);

// The file name box of either dialog style, or nullptr.
HWND FileNameBox(HWND dialog);
// Types text into the file name box; false when the dialog has none.
bool TypeFileName(HWND dialog, const std::string& text);
// Presses a button (IDOK, IDCANCEL) by posting its WM_COMMAND.
void PressButton(HWND dialog, int id);
// Waits until the window is gone.
bool WaitGone(HWND window, DWORD timeoutMs);

}  // namespace qvhost
