# Thin wrapper over CMake presets. `make run` and `make test` do all the set-up.
BUILD_DIR ?= build
PORT ?= 0

.PHONY: deps configure build run test bench fuzz demo-server screenshots package clean

deps:
	@scripts/install-deps

$(BUILD_DIR)/build.ninja:
	@cmake --preset default >&2

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	@cmake --build --preset default >&2

run: build
	@scripts/run-demo

# The build and the tests, each timed; the times are the last lines, also when a test fails.
test: configure
	@start=$$(date +%s); cmake --build --preset default >&2 || exit $$?; built=$$(date +%s); \
	scripts/run-tests; status=$$?; done=$$(date +%s); \
	echo "Build: $$((built - start)) s. Tests: $$((done - built)) s." >&2; exit $$status

# Builds only what the benchmarks run, runs them and prints the table; never fails on a time.
bench: configure
	@scripts/bench

# The fuzz targets in build-fuzz/ (clang and sanitizers), each run for FUZZ_SECONDS (default 60).
fuzz: deps
	@scripts/run-fuzz

demo-server: configure
	@cmake --build --preset default --target orvanta-demo-server >&2
	@exec $(BUILD_DIR)/bin/orvanta-demo-server --port $(PORT) --fixtures server/fixtures

screenshots: build
	@scripts/screenshots

# The .deb (in $(BUILD_DIR)/packages/), then checked: unpacked into a temporary root and run from there.
package: build
	@rm -rf $(BUILD_DIR)/packages && cd $(BUILD_DIR) && cpack -B packages >&2
	@$(BUILD_DIR)/check-installed deb $(BUILD_DIR)/packages/orvanta-teacher_*.deb

clean:
	rm -rf $(BUILD_DIR) build-fuzz
