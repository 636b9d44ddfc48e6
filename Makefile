# Front door of the build: every target installs what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: all deps configure build test test-repeat test-asan test-tsan bench fuzz run docs clean

all: build

deps:
	@Scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

# Not part of `test`: the whole suite again and again, under load and on one CPU (counts in
# REPEAT_LOAD_RUNS and REPEAT_ONE_CPU_RUNS), to catch the tests that fail only now and then.
test-repeat:
	@BUILD=$(BUILD) JOBS=$(JOBS) Scripts/test-repeat

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKW_SANITIZE=ON > /dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/Scripts/lsan.supp \
	 ctest --test-dir $(ASAN_BUILD) -j $(JOBS) --output-on-failure

# Every report is printed (halt_on_error=0) and still fails its test through the exit code;
# Scripts/tsan.supp names only races inside third-party libraries. ThreadSanitizer holds a signal
# back until its thread next calls into an intercepted function, so Mono's signal-driven
# suspension of threads for a collection can wait for ever: its cooperative mode needs no signals.
test-tsan: deps
	@cmake -S . -B $(TSAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKW_TSAN=ON > /dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS)
	@TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 suppressions=$(CURDIR)/Scripts/tsan.supp" \
	 MONO_THREADS_SUSPEND=coop ctest --test-dir $(TSAN_BUILD) -j $(JOBS) --output-on-failure

bench: deps
	@cmake -S . -B $(BUILD)-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DKW_BUILD_BENCH=ON -DKW_BUILD_TESTS=OFF > /dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS) --target bench-all
	@for b in $(BUILD)-bench/bin/Bench.*; do echo "== $$b"; $$b || exit 1; done

# FUZZ_SECONDS sets how long the parser target runs (default ten minutes).
fuzz:
	@Scripts/fuzz $(FUZZ_SECONDS)

# kwcmd finds the packages built beside it through the build's own option file.
run: build
	@if [ -x $(BUILD)/bin/kwcmd ]; then $(BUILD)/bin/kwcmd Examples/hello.kwp8; \
	 else echo "kwcmd is not built yet"; exit 1; fi

# docs/actions.md is written from what the core and the packages register; a test of `make test`
# fails while the committed page differs from it.
docs: configure
	@cmake --build $(BUILD) -j $(JOBS) --target KWActionReference
	@$(BUILD)/bin/KWActionReference docs/actions.md

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(BUILD)-bench build-fuzz
