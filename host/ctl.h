// quorvctl: a command-line host for the service. Each area of the service
// brings its verbs and its part of the demo.
#pragma once

#include <stdio.h>

#include <string>

#include "host/client.h"

namespace qvctl {

struct Session {
  qvhost::Client client;
  std::string servicePath;
  bool started = false;
  // Starts the service if it is not running yet; prints why it failed.
  bool Ensure();
  // One line of the demo transcript: the request and what came back.
  void Show(const char* request, const std::string& result);
};

struct Verb {
  const char* name;
  const char* usage;    // arguments, after the verb
  const char* summary;  // one line for --help
  int minArgs;
  int maxArgs;
  int (*run)(Session& s, int argc, char** argv);  // argv after the verb
};

// Verb tables, each ended by an entry with a null name.
extern const Verb kChannelVerbs[];
extern const Verb kFsVerbs[];
extern const Verb kRegistryVerbs[];
extern const Verb kTimeVerbs[];
extern const Verb kDialogVerbs[];

// Demo sections, run in this order by `quorvctl demo`.
void DemoChannel(Session& s);
void DemoFs(Session& s);
void DemoRegistry(Session& s);
void DemoTime(Session& s);
void DemoDialogs(Session& s);

// Shared helpers for verbs.
bool ParseNumber(const char* text, unsigned long* value);  // decimal or 0x hex
int Fail(const char* format, ...);  // prints to stderr, returns 1
// Prints a text result: the text, or "(none)" for a zero result.
int PrintText(bool hasResult, const std::string& text);

}  // namespace qvctl
