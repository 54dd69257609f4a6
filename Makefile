# One-command set-up: `make run` starts the game, `make test` runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: all deps configure build run test bench soak window-frames score-bench score-durability \
	rooms-bench format clean

all: build

deps:
	./scripts/install-deps.sh

$(BUILD_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD_DIR)

configure: deps
	cmake -S . -B $(BUILD_DIR)

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The game, with the local services started for its data folder (--data-dir in ARGS, else the
# game's default) and the score and room services' addresses passed in. Services that were
# already up (another `make run`) are reused and left up; the ones started here stop when the
# game exits. The room service is one for every data folder, so a second window with its own
# --data-dir races the first: it stops when the last `make run` using it ends. The social
# sandbox lives in the score program; a game that knows --social-address is pointed at it.
GAME = ./$(BUILD_DIR)/trambolt
SERVER = ./$(BUILD_DIR)/trambolt-server
SERVICES = TRAMBOLT_SERVER=$(SERVER) ./scripts/services.sh

run: build
	@data="$${XDG_DATA_HOME:-$${HOME:-.}/.local/share}"/trambolt; take=; \
	for arg in $(ARGS); do [ -z "$$take" ] || data=$$arg; take=; [ "$$arg" != --data-dir ] || take=1; done; \
	was_up=$$($(SERVICES) status "$$data" 2>/dev/null | grep -v '^rooms='); \
	score=; geocode=; rooms=; social=; \
	if lines=$$($(SERVICES) start "$$data"); then \
	  echo "make run: services for $$data: $$lines" >&2; \
	  score=$$(printf '%s\n' "$$lines" | sed -n 's/^score=//p'); \
	  geocode=$$(printf '%s\n' "$$lines" | sed -n 's/^geocode=//p'); \
	  rooms=$$(printf '%s\n' "$$lines" | sed -n 's/^rooms=//p'); \
	  social=$$(printf '%s\n' "$$lines" | sed -n 's/^social=//p'); \
	else \
	  echo "make run: the local services did not start (see above): playing without online scores" >&2; \
	fi; \
	case " $(ARGS) " in *" --rooms-address "*) rooms=;; esac; \
	$(GAME) --help 2>/dev/null | grep -q -- --rooms-address || rooms=; \
	case " $(ARGS) " in *" --social-address "*) social=;; esac; \
	$(GAME) --help 2>/dev/null | grep -q -- --social-address || social=; \
	trap : INT; \
	if [ -n "$$score" ]; then \
	  TRAMBOLT_SERVICE_ADDRESS="$$score" $(GAME) --service-address "$$score" \
	    $${geocode:+--geocode-address "$$geocode"} $${rooms:+--rooms-address "$$rooms"} \
	    $${social:+--social-address "$$social"} $(ARGS); \
	else \
	  $(GAME) $(ARGS); \
	fi; code=$$?; \
	[ -n "$$was_up" ] || [ -z "$$score" ] || $(SERVICES) stop "$$data"; \
	exit $$code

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

# The score service against the PHP deployment and nginx, side by side (needs --bench packages).
score-bench: build
	./scripts/install-deps.sh --bench
	bench/score_bench.sh $(BUILD_DIR)

# The score service killed at random moments during a run of posts; every "Done" must survive.
score-durability: build
	bench/score_durability.sh $(BUILD_DIR)

# The room service: an RPC's round trip against a bare WebSocket relay, and how many racing
# rooms one process carries (about a minute).
rooms-bench: deps
	node server/rooms/bench/rooms_bench.js

format:
	find src tests bench server -name '*.cpp' -o -name '*.h' 2>/dev/null | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR)
