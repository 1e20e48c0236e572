# The two commands of the README: `make run` and `make test`; and `make fuzz`.
BUILD_DIR ?= build
SANITIZE_BUILD_DIR ?= build-sanitize
JOBS ?= $(shell nproc)
# Each client test shard runs whole programs beside a stand-in, all with threads of their
# own: more than eight shards at once overload even a large machine and its timings. A
# client shard spends most of its time waiting on its programs (about a third of one core
# on a two-core machine), so two entries run at once for each core; timed tests step
# their clocks rather than read the wall clock, so the load does not move their marks.
TEST_JOBS ?= $(shell j=$$(( $(JOBS) * 2 )); [ "$$j" -gt 8 ] && j=8; echo $$j)
CMAKE_FLAGS ?=
# The fuzz targets build with clang in a folder of their own.
FUZZ_BUILD_DIR ?= $(BUILD_DIR)-fuzz
FUZZ_SECONDS ?= 60

.PHONY: run test build setup configure clean sanitize thread-sanitize fuzz benchmarks

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) --parallel $(JOBS)

# The fuzz targets' committed corpora are among the tests; fuzzing itself is `make fuzz`.
test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel $(TEST_JOBS) --timeout 300

# The benchmark programs, which the default build leaves out.
benchmarks: configure
	@cmake --build $(BUILD_DIR) --parallel $(JOBS) --target zelk_benchmarks

fuzz: setup
	@FUZZ_BUILD_DIR="$(abspath $(FUZZ_BUILD_DIR))" JOBS=$(JOBS) bash scripts/fuzz $(FUZZ_SECONDS)

# The engine and its tests under AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build folder of their own; the first report fails the run.
sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD_DIR) -G Ninja -DZELK_SANITIZE=ON -DZELK_BUILD_BENCHMARKS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_BUILD_DIR) --parallel $(JOBS) --target zelk_game_engine_tests
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		$(SANITIZE_BUILD_DIR)/zelk_game_engine/zelk_game_engine_tests --gtest_brief=1

# The stand-in's card pictures, painted on threads of their own, under ThreadSanitizer.
thread-sanitize: configure
	@cmake --build $(BUILD_DIR) --parallel $(JOBS) --target zelk_server_picture_thread_tests
	@TSAN_OPTIONS="halt_on_error=1 suppressions=$(abspath zelk_server/tests/thread_sanitizer_suppressions.txt)" \
		$(BUILD_DIR)/zelk_server/zelk_server_picture_thread_tests --gtest_brief=1

run: build
	@bash scripts/run $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR) $(SANITIZE_BUILD_DIR) $(FUZZ_BUILD_DIR) build-fuzz-check
