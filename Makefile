# The two set-up commands of the README: `make demo` and `make test`.
# B selects the build root (default build/): release tree in $(B)/release with the program
# folder $(B)/dist, sanitizer test tree in $(B)/asan.
B ?= build
BROOT := $(abspath $(B))
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN := -G Ninja

FUZZ_SECONDS ?= 600
SMOKE_SECONDS ?= 30

.PHONY: all build deps test-deps fuzz-deps test demo bench fuzz fuzz-build fuzz-smoke tsan clean

all: build

deps:
	@scripts/install-deps.sh build desktop

test-deps:
	@scripts/install-deps.sh build test fuzz desktop

fuzz-deps:
	@scripts/install-deps.sh build fuzz

build: deps
	@cmake -S . -B $(BROOT)/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKV5_TESTS=OFF -DKV5_DIST_DIR=$(BROOT)/dist >/dev/null
	@cmake --build $(BROOT)/release -j $(JOBS)

test: test-deps
	@cmake -S . -B $(BROOT)/asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKV5_SANITIZE=ON -DKV5_TESTS=ON -DKV5_DIST_DIR=$(BROOT)/asan/dist >/dev/null
	@cmake --build $(BROOT)/asan -j $(JOBS)
	@cd $(BROOT)/asan && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-smoke B=$(B)

# ThreadSanitizer tree of the engine, korvan5, the library and the tests (no desktop program):
# the tests run with four checking threads, and any finding fails them.
tsan: test-deps
	@cmake -S . -B $(BROOT)/tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKV5_TSAN=ON -DKV5_TESTS=ON -DKV5_DIST_DIR=$(BROOT)/tsan/dist >/dev/null
	@cmake --build $(BROOT)/tsan -j $(JOBS)
	@cd $(BROOT)/tsan && KV5_THREADS=4 TSAN_OPTIONS="halt_on_error=1 exitcode=66" \
	  ctest --output-on-failure -j $(JOBS)

# libFuzzer targets in a clang tree of their own.
fuzz-build: fuzz-deps
	@cmake -S . -B $(BROOT)/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKV5_FUZZ=ON \
	  -DKV5_DIST_DIR=$(BROOT)/fuzz/dist >/dev/null
	@cmake --build $(BROOT)/fuzz -j $(JOBS)

fuzz-smoke: fuzz-build
	@echo "Fuzzing each target for $(SMOKE_SECONDS) s"
	@scripts/fuzz.sh $(BROOT)/fuzz $(SMOKE_SECONDS)

fuzz: fuzz-build
	@scripts/fuzz.sh $(BROOT)/fuzz $(FUZZ_SECONDS)

demo: build
	@scripts/demo.sh $(BROOT)

bench: build
	@bench/run.sh $(BROOT)

clean:
	rm -rf $(BROOT)
