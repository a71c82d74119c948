// The life of the service process: start-up, the service window, the message
// loop and the exit sequence.
#pragma once

#include "platform/platform.h"

namespace qv {

extern const char kClassName[];     // "Quorvel32"
extern const char kWindowTitle[];   // "quorv32"
extern const char kRefusalText[];
extern const char kRefusalCaption[];

// Runs the whole process on p and returns its exit code (always 0).
int ServiceMain(Platform& p, Instance instance);

// The service window's window procedure.
uint32_t ServiceWindowProc(Wnd window, uint32_t message, uint32_t wParam,
                           uint32_t lParam);

}  // namespace qv
