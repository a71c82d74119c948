// Every request handler, by subsystem. Each takes its argument atoms first,
// then makes its platform calls, and returns the message result.
#pragma once

#include "channel/request.h"

namespace qv {

// File-system services.
uint32_t HandleLongPath(const Request& r);     // SVC_LONG_PATH
uint32_t HandleShortPath(const Request& r);    // SVC_SHORT_PATH
uint32_t HandleDiskSpace(const Request& r);    // SVC_DISK_TOTAL, SVC_DISK_FREE
uint32_t HandleFileDosTime(const Request& r);  // SVC_FILE_DOS_TIME
uint32_t HandleMakeDir(const Request& r);      // SVC_MAKE_DIR
uint32_t HandleDeleteFile(const Request& r);   // SVC_DELETE_FILE
uint32_t HandleMoveFile(const Request& r);     // SVC_MOVE_FILE
uint32_t HandleCreateFile(const Request& r);   // SVC_CREATE_FILE
uint32_t HandleRemoveDir(const Request& r);    // SVC_REMOVE_DIR
uint32_t HandleFind(const Request& r);         // SVC_FIND_FIRST, SVC_FIND_NEXT
uint32_t HandleFindClose(const Request& r);    // SVC_FIND_CLOSE
uint32_t HandleFileInfo(const Request& r);     // SVC_FILE_INFO

// Registry services.
uint32_t HandleRegQuery(const Request& r);      // SVC_REG_QUERY
uint32_t HandleRegSet(const Request& r);        // SVC_REG_SET
uint32_t HandleRegDeleteKey(const Request& r);  // SVC_REG_DELETE_KEY

// Dialog services.
uint32_t HandleFileDialog(const Request& r);  // SVC_OPEN_DIALOG, SVC_SAVE_DIALOG
uint32_t HandleNetDialog(const Request& r);   // SVC_NET_DIALOG

// Time services.
uint32_t HandleStampConversion(const Request& r);  // SVC_LOCAL_TO_UTC, SVC_UTC_TO_LOCAL

}  // namespace qv
