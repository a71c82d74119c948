// Verbs of the fs services.
#include "host/ctl.h"

namespace qvctl {

const Verb kFsVerbs[] = {
    {nullptr, nullptr, nullptr, 0, 0, nullptr},
};

void DemoFs(Session&) {}

}  // namespace qvctl
