# The two commands of the README: `make play` and `make test`. The rest are their steps.
SHELL := /bin/bash
.SHELLFLAGS := -euo pipefail -c

JOBS ?= $(shell nproc)
HOST ?= 127.0.0.1
PORT ?=

# Emscripten's JS optimiser finds Debian's acorn only through NODE_PATH.
export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))

NATIVE := build/native
WEB := build/web
SITE := $(WEB)/site

.PHONY: play test bench bench-web setup layers native native-all web unit e2e clean fuzz fuzz-smoke soak
# Steps run in the order written, even under make -j.
.NOTPARALLEL:

play: setup native web
	$(NATIVE)/kilowatt serve $(SITE) --host $(HOST) $(if $(PORT),--port $(PORT))

test: setup layers native-all unit fuzz-smoke web e2e

bench: setup
	@[ -n "$$(find bench -name '*.cpp' 2>/dev/null)" ] || { echo "bench/ has no benchmarks yet"; exit 1; }
	cmake --preset native >/dev/null
	cmake --build --preset native -j$(JOBS) --target kilowatt_bench
	$(NATIVE)/kilowatt_bench $(BENCH_ARGS)

# The page in the browser against a baseline commit's, side by side (BENCH_BASE=commit to
# choose it, BENCH_WEB_ARGS for more); its figures go to build/e2e/perf.json. Not part of test.
bench-web: setup native web
	node bench/web/bench-web.js $(if $(BENCH_BASE),--base $(BENCH_BASE)) $(BENCH_WEB_ARGS)

setup:
	scripts/setup.sh

# Includes of src/ against the order of the layers (README, Architecture) fail the build.
layers:
	python3 scripts/check_layers.py

# Configuring again is cheap and picks up preset changes.
native:
	cmake --preset native >/dev/null
	cmake --build --preset native -j$(JOBS) --target kilowatt

native-all:
	cmake --preset native >/dev/null
	cmake --build --preset native -j$(JOBS)

web:
	cmake --preset web >/dev/null
	cmake --build --preset web -j$(JOBS)

unit:
	ctest --test-dir $(NATIVE) --output-on-failure -j$(JOBS)

e2e:
	node apps/web/tests/run-e2e.js

# Each libFuzzer target for FUZZ_SECONDS (clang, in build/fuzz); the smoke run is the test's.
FUZZ_SECONDS ?= 60
fuzz: setup
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh

fuzz-smoke:
	FUZZ_SECONDS=5 fuzz/run.sh

# A simulated year of automated play, invariants checked every hour (SOAK_ARGS to change it).
soak: setup native
	$(NATIVE)/kilowatt soak $(SOAK_ARGS)

clean:
	rm -rf build
