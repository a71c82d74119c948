// What the dialog services rely on of the dialogs that fail or return at
// once; a dialog that opens is worked by the Wine end-to-end tests.
#include <string.h>

#include "tests/contract/contract.h"

namespace qvtest {
namespace {

class DialogContract : public ContractTest {};

TEST_F(DialogContract, RecordOfUnknownSizeFailsAndWritesNothing) {
  char file[256], title[256];
  for (bool save : {false, true}) {
    memset(file, '.', sizeof file);
    file[255] = '\0';
    memset(title, '.', sizeof title);
    title[255] = '\0';
    qv::OpenFileName ofn;
    memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = 75;
    ofn.lpstrFilter = "";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.nFilterIndex = 7;
    ofn.Flags = 0x4;
    bool chosen = save ? P().GetSaveFileNameA(&ofn) : P().GetOpenFileNameA(&ofn);
    EXPECT_FALSE(chosen) << ContractBackend() << (save ? " save" : " open");
    EXPECT_EQ(std::string(255, '.'), std::string(file));
    EXPECT_EQ(std::string(255, '.'), std::string(title));
    EXPECT_EQ(7u, ofn.nFilterIndex);
    EXPECT_EQ(0x4u, ofn.Flags);
  }
}

TEST_F(DialogContract, NetworkDialogsReturnAtOnceWithoutANetwork) {
  EXPECT_NE(0u, P().WNetConnectionDialog(0, qv::kResourcetypeDisk)) << ContractBackend();
  EXPECT_NE(0u, P().WNetDisconnectDialog(0, qv::kResourcetypeDisk)) << ContractBackend();
}

}  // namespace
}  // namespace qvtest
