// Verbs of the channel itself: a raw request and the demo.
#include <stdio.h>

#include "channel/commands.h"
#include "host/ctl.h"

namespace qvctl {

namespace {

int RunSend(Session& s, int argc, char** argv) {
  unsigned long code = 0, low = 0, high = 0;
  if (!ParseNumber(argv[0], &code) || (argc > 1 && !ParseNumber(argv[1], &low)) ||
      (argc > 2 && !ParseNumber(argv[2], &high)) || low > 0xFFFF || high > 0xFFFF)
    return Fail("send: CODE, LOW and HIGH must be numbers (LOW and HIGH below 65536)");
  if (!s.Ensure()) return 1;
  uint32_t result = 0;
  if (!s.client.Send(static_cast<uint32_t>(code),
                     qv::MakeLParam(static_cast<uint16_t>(low), static_cast<uint16_t>(high)),
                     &result))
    return Fail("the request timed out");
  printf("%lu (0x%08lx)\n", static_cast<unsigned long>(result),
         static_cast<unsigned long>(result));
  return 0;
}

int RunDemo(Session& s, int, char**) {
  printf("quorvctl demo: starting %s\n", s.servicePath.c_str());
  if (!s.Ensure()) return 1;
  printf("ready: service window 0x%04x announced to host window 0x%lx\n", s.client.service16(),
         static_cast<unsigned long>(reinterpret_cast<uintptr_t>(s.client.window())));
  DemoChannel(s);
  DemoFs(s);
  DemoTime(s);
  DemoRegistry(s);
  DemoDialogs(s);
  printf("quit:\n");
  int code = s.client.Quit();
  s.started = false;
  printf("  SVC_QUIT -> closing announcement taken, exit code %d\n", code);
  return code == 0 ? 0 : 1;
}

}  // namespace

const Verb kChannelVerbs[] = {
    {"send", "CODE [LOW [HIGH]]", "send a raw request and print its 32-bit result", 1, 3,
     RunSend},
    {"demo", "", "start the service, show requests and results, quit", 0, 0, RunDemo},
    {nullptr, nullptr, nullptr, 0, 0, nullptr},
};

void DemoChannel(Session& s) {
  printf("channel:\n");
  uint32_t result = 1;
  for (uint32_t code : {0u, 1u, 25u, 0xFFFFFFFFu}) {
    s.client.Send(code, 0, &result);
    char request[64];
    snprintf(request, sizeof request, "code %lu (no handler)", static_cast<unsigned long>(code));
    s.Show(request, std::to_string(result));
  }
}

}  // namespace qvctl
