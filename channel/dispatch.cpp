#include "channel/dispatch.h"

#include "channel/commands.h"
#include "channel/handlers.h"

namespace qv {

namespace {

// Indexed by command code. SVC_QUIT is served by the window procedure
// itself; codes 0 and 1 have no handler.
const Handler kHandlers[kLastCommand + 1] = {
    nullptr,                // 0
    nullptr,                // SVC_ANNOUNCE
    nullptr,                // SVC_LONG_PATH
    nullptr,                // SVC_SHORT_PATH
    nullptr,                // SVC_DISK_TOTAL
    nullptr,                // SVC_DISK_FREE
    nullptr,                // SVC_QUIT
    HandleFileDialog,       // SVC_OPEN_DIALOG
    HandleFileDialog,       // SVC_SAVE_DIALOG
    nullptr,                // SVC_FILE_DOS_TIME
    nullptr,                // SVC_MAKE_DIR
    nullptr,                // SVC_DELETE_FILE
    nullptr,                // SVC_MOVE_FILE
    nullptr,                // SVC_CREATE_FILE
    nullptr,                // SVC_FIND_FIRST
    nullptr,                // SVC_FIND_NEXT
    nullptr,                // SVC_FIND_CLOSE
    nullptr,                // SVC_FILE_INFO
    nullptr,                // SVC_REMOVE_DIR
    nullptr,                // SVC_REG_QUERY
    nullptr,                // SVC_REG_SET
    nullptr,                // SVC_REG_DELETE_KEY
    HandleNetDialog,        // SVC_NET_DIALOG
    nullptr,                // SVC_LOCAL_TO_UTC
    nullptr,                // SVC_UTC_TO_LOCAL
};

}  // namespace

uint32_t DispatchRequest(Platform& p, Instance instance, uint32_t code,
                         uint32_t lParam) {
  if (code > kLastCommand) return 0;
  Handler handler = kHandlers[code];
  if (!handler) return 0;
  Request request = {p, instance, code, lParam};
  return handler(request);
}

}  // namespace qv
