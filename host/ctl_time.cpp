// Verbs of the time services.
#include "host/ctl.h"

namespace qvctl {

const Verb kTimeVerbs[] = {
    {nullptr, nullptr, nullptr, 0, 0, nullptr},
};

void DemoTime(Session&) {}

}  // namespace qvctl
