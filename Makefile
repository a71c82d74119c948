# Front door: each target installs what is missing, then builds.
MAKEFLAGS += --no-print-directory
BUILD := build
JOBS := $(shell nproc)
NATIVE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all setup build native win32 test test-native test-wine demo bench clean fuzz

all: build

setup:
	@bash scripts/setup.sh

native: setup
	@cmake -S . -B $(BUILD)/native $(NATIVE_FLAGS) >/dev/null
	@cmake --build $(BUILD)/native -j $(JOBS)

win32: setup
	@cmake -S . -B $(BUILD)/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
	@cmake --build $(BUILD)/win32 -j $(JOBS)

build: native win32

test-native: native
	ctest --test-dir $(BUILD)/native --output-on-failure

test-wine: win32
	bash scripts/wine-test.sh

test: build
	ctest --test-dir $(BUILD)/native --output-on-failure
	bash scripts/fuzz-short.sh
	bash scripts/wine-test.sh

demo: win32
	scripts/wine-run $(BUILD)/win32/quorvctl.exe demo

fuzz: setup
	bash scripts/fuzz.sh 60

bench: build
	bash bench/run.sh

clean:
	-WINEPREFIX=$(CURDIR)/$(BUILD)/wineprefix wineserver -k 2>/dev/null
	rm -rf $(BUILD)
