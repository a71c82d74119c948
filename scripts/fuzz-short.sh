#!/usr/bin/env bash
# The short fuzz run of `make test`: the seed corpus and a few seconds of
# new inputs for every target.
exec bash "$(dirname "$0")/fuzz.sh" "${QV_FUZZ_SECONDS:-5}"
