// The argument text of the process command line.
#pragma once

namespace qv {

// Skips the program name: leading blanks and tabs; a quoted name runs to the
// next double quote, a tab or the end, and the closing quote is skipped; an
// unquoted name runs to the first blank, tab or the end; then blanks and
// tabs. Returns what remains, inside commandLine.
const char* ArgumentText(const char* commandLine);

}  // namespace qv
