# One-command set-up: `make run` starts the game, `make test` runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: all deps configure build run test bench soak window-frames format clean

all: build

deps:
	./scripts/install-deps.sh

$(BUILD_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD_DIR)

configure: deps
	cmake -S . -B $(BUILD_DIR)

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/trambolt $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD_DIR)/bench/trambolt_bench

# Three simulated hours of bot play, to show memory stays level.
soak: build
	TRAMBOLT_SOAK=1 ./$(BUILD_DIR)/bench/trambolt_bench --benchmark_filter=BM_BotSoak

# The window's drawing over a minute of autoplay, merged over five runs (about four minutes).
window-frames: build
	bench/window_frames.sh 5 $(BUILD_DIR)/trambolt

format:
	find src tests bench server -name '*.cpp' -o -name '*.h' 2>/dev/null | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR)
