# The two commands: `make run` (the application on a real tree) and `make test` (all CI checks).
# PRESET=asan builds and tests under the sanitizers instead (CMakePresets.json).
PRESET ?= default
BUILD := $(if $(filter asan,$(PRESET)),build-asan,build)
ARGS ?=

.PHONY: setup build test run scan bench screenshots package clean

setup:
	@scripts/setup

$(BUILD)/build.ninja:
	cmake --preset $(PRESET)

build: setup $(BUILD)/build.ninja
	cmake --build --preset $(PRESET)

test: build
	ctest --preset $(PRESET)

# The window; ARGS="--scan /usr" scans a path right after start.
run: build
	$(BUILD)/orbisight $(ARGS)

# The headless scanner; ARGS="/usr" (default: the home folder).
scan: build
	$(BUILD)/orbisight-scan $(or $(ARGS),$(HOME))

bench: build
	bench/compare-scan

screenshots: build
	scripts/screenshot

package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) build-asan
