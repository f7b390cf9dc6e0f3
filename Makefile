# The two commands: `make run` (scan a real tree) and `make test` (everything CI checks).
BUILD ?= build
ARGS ?= $(HOME)

.PHONY: setup build test run bench clean

setup:
	@scripts/setup

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j2

run: build
	$(BUILD)/orbisight-scan $(ARGS)

bench: build
	bench/compare-scan

clean:
	rm -rf $(BUILD) build-asan
