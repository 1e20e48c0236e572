# The two commands of the README: `make run` and `make test`; and `make fuzz`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The fuzz targets build with clang in a folder of their own.
FUZZ_BUILD_DIR ?= $(BUILD_DIR)-fuzz
FUZZ_SECONDS ?= 60

.PHONY: run test build setup configure clean fuzz

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) --parallel $(JOBS)

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel $(JOBS) --timeout 300
	@FUZZ_BUILD_DIR="$(abspath $(FUZZ_BUILD_DIR))" JOBS=$(JOBS) bash scripts/fuzz --ci

fuzz: setup
	@FUZZ_BUILD_DIR="$(abspath $(FUZZ_BUILD_DIR))" JOBS=$(JOBS) bash scripts/fuzz $(FUZZ_SECONDS)

run: build
	@bash scripts/run $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR) $(FUZZ_BUILD_DIR)
