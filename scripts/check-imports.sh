#!/usr/bin/env bash
# The service must run on a bare 32-bit Windows: a GUI program that imports
# nothing but the system's own DLLs.
set -euo pipefail
exe=${1:?usage: check-imports.sh quorv32.exe}
dump=$(i686-w64-mingw32-objdump -p "$exe")
grep -q 'Subsystem.*(Windows GUI)' <<<"$dump" || { echo "not a GUI program: $exe"; exit 1; }
status=0
while read -r dll; do
  case "${dll,,}" in
    kernel32.dll|user32.dll|advapi32.dll|comdlg32.dll|mpr.dll|msvcrt.dll) echo "imports $dll" ;;
    *) echo "imports $dll, which is not a system DLL"; status=1 ;;
  esac
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
exit $status
