// Verbs of the dialogs services.
#include "host/ctl.h"

namespace qvctl {

const Verb kDialogVerbs[] = {
    {nullptr, nullptr, nullptr, 0, 0, nullptr},
};

void DemoDialogs(Session&) {}

}  // namespace qvctl
