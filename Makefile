# The two commands: `make run` (the application on a real tree) and `make test` (all CI checks).
# PRESET=asan builds and tests under the sanitizers instead, PRESET=clang with clang
# (CMakePresets.json). `make tsan` and `make fuzz` are the reliability runs CI adds.
PRESET ?= default
BUILD := $(if $(filter default,$(PRESET)),build,build-$(PRESET))
ARGS ?=
# Seconds each fuzzer runs in `make fuzz`.
FUZZ_TIME ?= 60

.PHONY: setup build test run scan bench screenshots package clean tsan fuzz soak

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

# The tests of the threaded parts (walk, store, deletion, model, the comparison of scans)
# under ThreadSanitizer. Debian's Qt and oneTBB are not built for it: what they hand between
# threads out of its sight is passed over in tests/tsan.supp.
TSAN_TESTS := GiveWayTest ScannerTest SeenFilesTest HardLinkScanTest ScanTruthTest WalkChurnTest ScanStoreTest SavedScansTest DeletionTest FolderRescanTest AppModelTest ScanChangesTest
tsan: setup
	cmake --preset tsan
	cmake --build --preset tsan --target $(TSAN_TESTS)
	tests/run-tsan build-tsan $(TSAN_TESTS)

# The random sequences of scans, collects, deletions, rescans, imports, restarts and saves by
# orbisight-scan that every test run tries 300 of, tried many more times.
SEQUENCES ?= 5000
soak: build
	ORBISIGHT_SEQUENCES=$(SEQUENCES) $(BUILD)/ModelSequenceTest

# Every reader of outside input fuzzed for FUZZ_TIME seconds from its corpus.
fuzz: setup
	cmake --preset fuzz
	cmake --build --preset fuzz
	tests/fuzz/run build-fuzz $(FUZZ_TIME)

clean:
	rm -rf build build-asan build-clang build-tsan build-fuzz
