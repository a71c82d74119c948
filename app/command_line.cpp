#include "app/command_line.h"

namespace qv {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

const char* ArgumentText(const char* s) {
  while (IsBlank(*s)) ++s;
  if (*s == '"') {
    ++s;
    while (*s != '\0' && *s != '"' && *s != '\t') ++s;
    if (*s == '"') ++s;
  } else {
    while (*s != '\0' && !IsBlank(*s)) ++s;
  }
  while (IsBlank(*s)) ++s;
  return s;
}

}  // namespace qv
