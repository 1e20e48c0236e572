# The two commands of the README: `make run` and `make test`.
BUILD_DIR ?= build
SANITIZE_BUILD_DIR ?= build-sanitize
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test build setup configure clean sanitize

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) --parallel $(JOBS)

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel $(JOBS) --timeout 300

# The engine and its tests under AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build folder of their own; the first report fails the run.
sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD_DIR) -G Ninja -DZELK_SANITIZE=ON -DZELK_BUILD_BENCHMARKS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_BUILD_DIR) --parallel $(JOBS) --target zelk_game_engine_tests
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		$(SANITIZE_BUILD_DIR)/zelk_game_engine/zelk_game_engine_tests --gtest_brief=1

run: build
	@bash scripts/run $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR) $(SANITIZE_BUILD_DIR)
