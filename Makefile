# The two everyday commands: `make play` and `make test`. Both install missing Debian
# packages first, then configure and build: `make play` only the game and what it needs at
# run time, `make test` everything.
#
# PRESET picks the build (release: optimised, no debug information; dev: optimised with
# debug information; debug; asan). WERROR=ON (CI) builds in a folder of its own, so switching
# between CI's build and `make play` rebuilds nothing.
PRESET ?= release
WERROR ?= OFF
JOBS ?= $(shell nproc)
BUILD_DIR := build/$(PRESET)$(if $(filter ON,$(WERROR)),-werror,)

# The sanitizer run stops at the first report.
ifeq ($(PRESET),asan)
export ASAN_OPTIONS ?= detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1
endif

.PHONY: all setup configure build game play test test-asan bench clean

all: build

setup:
	@bash scripts/setup-deps

configure: setup
	@cmake --preset $(PRESET) -B $(BUILD_DIR) -DTARNWICK_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

game: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target game

play: game
	@$(BUILD_DIR)/tarnwick $(ARGS)

test: build
	@ctest --test-dir $(BUILD_DIR) -j $(JOBS) --output-on-failure --no-tests=error --timeout 300

test-asan:
	@$(MAKE) --no-print-directory test PRESET=asan

# Runs every benchmark program briefly; figures come from each program's own output.
bench: build
	@for b in $(BUILD_DIR)/bench/*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" --benchmark_min_time=0.05 || exit 1; fi; \
	done

clean:
	@rm -rf build
