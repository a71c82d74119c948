// quorvctl: drives quorv32.exe from the command line.
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include "channel/commands.h"
#include "host/ctl.h"

namespace qvctl {

bool Session::Ensure() {
  if (started) return true;
  if (!client.Start(servicePath)) {
    fprintf(stderr, "quorvctl: could not start %s or it did not announce itself\n",
            servicePath.c_str());
    return false;
  }
  started = true;
  return true;
}

void Session::Show(const char* request, const std::string& result) {
  printf("  %-44s -> %s\n", request, result.c_str());
  fflush(stdout);
}

bool ParseNumber(const char* text, unsigned long* value) {
  if (!text || !*text) return false;
  char* end = nullptr;
  *value = strtoul(text, &end, 0);
  return end && *end == '\0';
}

int Fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  fputs("quorvctl: ", stderr);
  vfprintf(stderr, format, args);
  fputc('\n', stderr);
  va_end(args);
  return 1;
}

int PrintText(bool hasResult, const std::string& text) {
  if (hasResult)
    printf("%s\n", text.c_str());
  else
    printf("(none)\n");
  return 0;
}

namespace {

const Verb* const kTables[] = {kChannelVerbs, kFsVerbs, kRegistryVerbs, kTimeVerbs,
                               kDialogVerbs};

void Usage(FILE* out) {
  fprintf(out,
          "usage: quorvctl [--service PATH] VERB [ARGS...]\n"
          "Starts quorv32.exe (beside quorvctl.exe unless --service names it),\n"
          "sends one request and prints the decoded result.\n\nverbs:\n");
  for (const Verb* table : kTables)
    for (const Verb* v = table; v->name; ++v) {
      std::string head = std::string(v->name) + " " + v->usage;
      fprintf(out, "  %-40s %s\n", head.c_str(), v->summary);
    }
}

const Verb* FindVerb(const char* name) {
  for (const Verb* table : kTables)
    for (const Verb* v = table; v->name; ++v)
      if (strcmp(v->name, name) == 0) return v;
  return nullptr;
}

}  // namespace

}  // namespace qvctl

int main(int argc, char** argv) {
  using namespace qvctl;
  int i = 1;
  Session session;
  session.servicePath = qvhost::Client::DefaultServicePath();
  while (i < argc && argv[i][0] == '-') {
    if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
      Usage(stdout);
      return 0;
    }
    if (strcmp(argv[i], "--service") == 0 && i + 1 < argc) {
      session.servicePath = argv[i + 1];
      i += 2;
      continue;
    }
    Usage(stderr);
    return Fail("unknown option %s", argv[i]);
  }
  if (i >= argc) {
    Usage(stderr);
    return Fail("no verb given");
  }
  const Verb* verb = FindVerb(argv[i]);
  if (!verb) {
    Usage(stderr);
    return Fail("unknown verb %s", argv[i]);
  }
  int n = argc - i - 1;
  if (n < verb->minArgs || (verb->maxArgs >= 0 && n > verb->maxArgs))
    return Fail("usage: quorvctl %s %s", verb->name, verb->usage);
  int status = verb->run(session, n, argv + i + 1);
  if (session.started) {
    int code = session.client.Quit();
    if (code != 0 && status == 0) return Fail("the service did not end cleanly");
  }
  return status;
}
