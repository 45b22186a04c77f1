# The two everyday commands: `make play` and `make test`. Both install missing Debian
# packages first, then configure and build.
PRESET ?= release
WERROR ?= OFF
JOBS ?= $(shell nproc)
BUILD_DIR := build/$(PRESET)

.PHONY: all setup configure build play test test-asan bench clean

all: build

setup:
	@bash scripts/setup-deps

configure: setup
	@cmake --preset $(PRESET) -DTARNWICK_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

play: build
	@$(BUILD_DIR)/tarnwick $(ARGS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

test-asan:
	@$(MAKE) --no-print-directory test PRESET=asan

# Runs every benchmark program briefly; figures come from each program's own output.
bench: build
	@for b in $(BUILD_DIR)/bench/*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" --benchmark_min_time=0.05 || exit 1; fi; \
	done

clean:
	@rm -rf build
