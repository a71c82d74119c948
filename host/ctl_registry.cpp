// Verbs of the registry services.
#include "host/ctl.h"

namespace qvctl {

const Verb kRegistryVerbs[] = {
    {nullptr, nullptr, nullptr, 0, 0, nullptr},
};

void DemoRegistry(Session&) {}

}  // namespace qvctl
