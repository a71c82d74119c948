// Benchmarks of the service under Wine, each a ratio measured side by side in
// one run: rounds interleave the programs compared, and each figure is the
// median over the rounds. Speeds swing with the machine's load, so only the
// ratios are meant to be compared between runs.
//
// Request kinds are rows of kRequestCases: each is timed against the bare
// round trip of the baseline program (a window whose procedure answers 0),
// single requests alternating between the two.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/client.h"

namespace {

using qvhost::Client;

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// One request kind. prepare makes the request's lParam (adding its argument
// atoms); finish takes its result (deleting a result atom). Neither is timed.
struct RequestCase {
  const char* name;
  uint32_t code;
  uint32_t (*prepare)();
  void (*finish)(uint32_t result);
};

const RequestCase kRequestCases[] = {
    {"null request (code 0)", 0, nullptr, nullptr},
};

std::string Beside(const char* name) {
  std::string service = Client::DefaultServicePath();
  return service.substr(0, service.find_last_of('\\') + 1) + name;
}

// A started program: the service or the baseline.
struct Program {
  const char* label;
  std::string path;
  bool isService;
  Client client;

  bool Start() {
    return client.Launch(path, "\"" + path + "\" " + Client::HandleText(client.window())) &&
           client.WaitReady();
  }
  void Stop() {
    if (isService) {
      client.Quit();
    } else {
      PostMessageA(client.service(), WM_CLOSE, 0, 0);
      client.WaitExit();
    }
  }
};

// Seconds from process creation to the ready announcement.
double TimeStart(const std::string& path, bool isService) {
  Program p{"", path, isService, {}};
  double begin = Now();
  if (!p.Start()) {
    fprintf(stderr, "bench: %s did not announce itself\n", path.c_str());
    exit(1);
  }
  double seconds = Now() - begin;
  p.Stop();
  return seconds;
}

// Seconds of one request, timing the send alone.
double TimeRequest(Client& client, const RequestCase& c) {
  uint32_t lParam = c.prepare ? c.prepare() : 0;
  uint32_t result = 0;
  double begin = Now();
  if (!client.Send(c.code, lParam, &result)) {
    fprintf(stderr, "bench: %s timed out\n", c.name);
    exit(1);
  }
  double seconds = Now() - begin;
  if (c.finish) c.finish(result);
  return seconds;
}

void PrintRow(const char* name, double service, double baseline, double scale,
              const char* unit) {
  printf("%-34s %10.1f %-3s %10.1f %-3s %8.2f\n", name, service * scale, unit,
         baseline * scale, unit, baseline > 0 ? service / baseline : 0.0);
  fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 15, batch = 200, starts = 11;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!strcmp(argv[i], "--rounds")) rounds = atoi(argv[i + 1]);
    else if (!strcmp(argv[i], "--batch")) batch = atoi(argv[i + 1]);
    else if (!strcmp(argv[i], "--starts")) starts = atoi(argv[i + 1]);
  }
  if (rounds < 1 || batch < 1 || starts < 1) {
    fprintf(stderr, "usage: bench_quorv32 [--rounds N] [--batch N] [--starts N]\n");
    return 2;
  }
  const std::string servicePath = Client::DefaultServicePath();
  const std::string baselinePath = Beside("minimal_announcer.exe");

  printf("quorv32 benchmarks under Wine: medians, programs interleaved in each round\n");
  printf("%-34s %14s %14s %8s\n", "case", "quorv32", "baseline", "ratio");

  // Requests: both programs running side by side, batches alternating.
  Program service{"quorv32", servicePath, true, {}};
  Program baseline{"baseline", baselinePath, false, {}};
  if (!service.Start() || !baseline.Start()) {
    fprintf(stderr, "bench: a program did not announce itself\n");
    return 1;
  }
  // Single requests alternate between the two programs, the order of each
  // pair flipping, so that a swing of the machine's load hits both alike.
  const RequestCase bare = {"bare round trip", 0, nullptr, nullptr};
  for (int i = 0; i < batch; ++i) {  // warm both up
    TimeRequest(service.client, kRequestCases[0]);
    TimeRequest(baseline.client, bare);
  }
  for (const RequestCase& c : kRequestCases) {
    std::vector<double> ours, theirs;
    for (int i = 0; i < rounds * batch; ++i) {
      if (i % 2 == 0) {
        ours.push_back(TimeRequest(service.client, c));
        theirs.push_back(TimeRequest(baseline.client, bare));
      } else {
        theirs.push_back(TimeRequest(baseline.client, bare));
        ours.push_back(TimeRequest(service.client, c));
      }
    }
    PrintRow(c.name, Median(ours), Median(theirs), 1e6, "us");
  }
  service.Stop();
  baseline.Stop();

  // Start-up: one process of each per round, in alternating order.
  std::vector<double> ours, theirs;
  TimeStart(servicePath, true);  // warm the file cache
  TimeStart(baselinePath, false);
  for (int r = 0; r < starts; ++r) {
    if (r % 2 == 0) {
      ours.push_back(TimeStart(servicePath, true));
      theirs.push_back(TimeStart(baselinePath, false));
    } else {
      theirs.push_back(TimeStart(baselinePath, false));
      ours.push_back(TimeStart(servicePath, true));
    }
  }
  PrintRow("start to ready announcement", Median(ours), Median(theirs), 1e3, "ms");
  printf("(%d requests and %d starts of each program)\n", rounds * batch, starts);
  return 0;
}
