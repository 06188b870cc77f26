# Gleamdrop — the two everyday commands are `make run` and `make test`.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# bash with pipefail, so a test run piped through the filter below still
# fails when a test fails.
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c
# ninja --quiet prints only what the compiler says (warnings are errors, so
# a clean build prints nothing).
BUILD_QUIET := -- --quiet
# Passing tests are not listed one per line; failures with their output,
# and the closing count, are.
CTEST := ctest --output-on-failure -j $(JOBS)
HIDE_PASSED := grep -Ev --line-buffered '  Passed  |^ +Start +[0-9]+: '

.PHONY: check-format check-layers deps deps-game build build-asan build-web web test test-fast test-web run bench bench-peers bench-web soak clean check-includes assets fuzz fuzz-build balance

# The web build: the system's Emscripten, whose JavaScript tools need the
# system's node packages (acorn) on NODE_PATH.
WEB_PORT ?= 8000
EMENV := NODE_PATH=$(firstword $(wildcard /usr/share/nodejs /usr/lib/nodejs) /usr/share/nodejs)

# What every build and test needs (the game's packages and the test group).
deps:
	@tools/deps.sh test

# Only what building and running the desktop game needs.
deps-game:
	@tools/deps.sh

# The build with everything in it: the game, the tests, the benchmarks and
# the JNI bridge.
BUILD_ALL := -DGLEAMDROP_TESTS=ON -DGLEAMDROP_BENCH=ON -DGLEAMDROP_JNI=ON
NO_WORK := sed '/^ninja: no work to do\.$$/d'

build: deps
	@cmake -S . -B build -G Ninja $(BUILD_ALL) $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS) $(BUILD_QUIET) | $(NO_WORK)

build-asan: deps
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLEAMDROP_SANITIZE=ON $(BUILD_ALL) $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-asan -j $(JOBS) $(BUILD_QUIET) | $(NO_WORK)

# build-web/site is the page `make web` serves; build-web/site-test is the
# browser test's copy (with its state query).
build-web:
	@tools/deps.sh web
	@$(EMENV) emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DGLEAMDROP_TESTS=OFF -DGLEAMDROP_BENCH=OFF $(CMAKE_FLAGS) 2>&1 >/dev/null | sed '/^configure: /d' >&2
	@$(EMENV) cmake --build build-web -j $(JOBS) $(BUILD_QUIET) | $(NO_WORK)
	@tools/precompress.sh build-web/site build-web/site-test

# Serves the web build on the loopback address only.
web: build-web
	@node tools/web_server.mjs build-web/site $(WEB_PORT)

# The browser end-to-end test: Playwright (pinned in tests/web) driving the
# system's Chromium. npm runs at its error level rather than silent, so a
# registry it cannot reach (a proxy, a certificate) says why the test could
# not start. `make test` runs it after its own build-web, not through a
# second make that would configure and build the web site again.
WEB_NPM = (cd tests/web && { cmp -s package-lock.json node_modules/.installed-lock.json 2>/dev/null || \
	  { npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.installed-lock.json; }; })
WEB_TEST = $(WEB_NPM) && cd tests/web && node --test
test-web: build-web
	@$(WEB_TEST)

check-includes:
	@tools/check_includes.sh

# The layers include downward only (tools/check_layers.sh; kept exceptions
# with their reasons in tools/layers.allow).
check-layers:
	@tools/check_layers.sh

# Every C++ file follows .clang-format (tools/check_format.sh --fix mends them).
check-format: deps
	@tools/check_format.sh

# Everything: the include rule, the normal build's tests, then the same
# tests under AddressSanitizer + UndefinedBehaviorSanitizer; the fuzz
# targets are built, not run.
test: check-includes check-layers check-format build build-asan build-web fuzz-build
	@echo "== tests (build/)"
	@cd build && $(CTEST) | $(HIDE_PASSED)
	@echo "== tests under AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/)"
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 $(CTEST) | $(HIDE_PASSED)
	@echo "== browser test (build-web/site-test in Chromium)"
	@$(WEB_TEST)

# The normal build's tests only, for quick iteration.
test-fast: build
	@cd build && $(CTEST) | $(HIDE_PASSED)

# The game alone: on a machine where build/ is not set up yet it is set up
# without the tests, benchmarks and JNI bridge, whose packages `make run`
# does not install (`make build` and `make test` add them later).
run: deps-game
	@[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DGLEAMDROP_TESTS=OFF \
	  -DGLEAMDROP_BENCH=OFF -DGLEAMDROP_JNI=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS) --target gleamdrop $(BUILD_QUIET) | $(NO_WORK)
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found (DISPLAY is not set): the desktop game needs a window."; \
	  echo "Run it under a virtual display with 'xvfb-run make run', or play in the browser with 'make web'."; exit 1; fi
	@build/gleamdrop

bench: build
	build/bench/gleamdrop_bench

# The desktop game side by side with three other games of its kind under
# Xvfb (installs them and Xvfb as Debian packages when missing).
bench-peers: build
	python3 bench/bench_peers.py $(BENCH_PEERS_ARGS)

# The web page's first drawn menu and idle cost in the browser test's
# Chromium; BENCH_WEB_ARGS="--rounds 6 build-web/site-test other/site-test"
# compares builds in turns.
bench-web: build-web
	@$(WEB_NPM) && node bench/web_bench.mjs $(BENCH_WEB_ARGS)

# The balance report: whole seeded games with each player model on the
# shipped data, written to docs/balance/ (report.md, survival.csv) with the
# survival curve drawn from them (survival.png).
balance: build
	@tools/deps.sh balance
	@mkdir -p docs/balance
	@build/tools/balance/gleamdrop_balance --out docs/balance
	@/usr/bin/python3 tools/balance/plot_survival.py docs/balance/survival.csv docs/balance/survival.png

# A long seeded soak: SOAK_LEVELS levels of whole games (seed SOAK_SEED)
# through the real app on the headless host; `make test` runs a short one.
SOAK_LEVELS ?= 1000
SOAK_SEED ?= 1
soak: build
	@GLEAMDROP_SOAK_LEVELS=$(SOAK_LEVELS) GLEAMDROP_SOAK_SEED=$(SOAK_SEED) build/tests/soak_tests

# Regenerates the asset tree from the generators in tools/assets (pictures,
# sheets, font, particles, sounds, layouts, data). The result is committed;
# running it again gives byte-identical files.
assets:
	@tools/deps.sh assets
	@/usr/bin/python3 tools/assets/build.py

# libFuzzer targets of the file readers (clang, ASan + UBSan) in build-fuzz/.
# `make test` builds them (so they cannot rot unnoticed) but runs none; `make
# fuzz` runs each for FUZZ_SECONDS, seeded from the format fixtures; what
# they find new is kept in build-fuzz/corpus/.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = fuzz_plist fuzz_sprite_sheet fuzz_bitmap_font fuzz_particle_config fuzz_image fuzz_decode fuzz_settings fuzz_save_cipher fuzz_layout fuzz_save_record fuzz_skeleton fuzz_sound_file
fuzz_dict_fuzz_plist = -dict=tests/fuzz/plist.dict
fuzz_dict_fuzz_sprite_sheet = -dict=tests/fuzz/plist.dict
fuzz_dict_fuzz_particle_config = -dict=tests/fuzz/plist.dict
fuzz_dict_fuzz_bitmap_font = -dict=tests/fuzz/fnt.dict
fuzz_dict_fuzz_layout = -dict=tests/fuzz/layout.dict
fuzz_dict_fuzz_save_record = -dict=tests/fuzz/record.dict
fuzz_dict_fuzz_skeleton = -dict=tests/fuzz/skeleton.dict
# Seed folders other than the format fixtures.
fuzz_seeds_fuzz_settings = tests/fixtures/settings
fuzz_seeds_fuzz_layout = assets/ui tests/fixtures/ui
fuzz_seeds_fuzz_save_cipher = tests/fixtures/save
fuzz_seeds_fuzz_save_record = tests/fixtures/record
fuzz_seeds_fuzz_skeleton = assets/ani tests/fixtures/armature
fuzz_seeds_fuzz_sound_file = assets/music

fuzz-build: deps
	@cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  --no-warn-unused-cli $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-fuzz -j $(JOBS) $(BUILD_QUIET) | sed '/^ninja: no work to do\.$$/d'

fuzz: fuzz-build
	@mkdir -p $(addprefix build-fuzz/corpus/,$(FUZZ_TARGETS))
	@$(foreach t,$(FUZZ_TARGETS),echo "== $(t) ($(FUZZ_SECONDS) s)" && \
	  build-fuzz/$(t) -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $(fuzz_dict_$(t)) \
	    build-fuzz/corpus/$(t) $(or $(fuzz_seeds_$(t)),tests/fixtures/formats) &&) true

clean:
	rm -rf build build-asan build-web build-fuzz
