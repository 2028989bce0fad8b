# The two set-up commands of the README: `make demo` and `make test`.
# B selects the build root (default build/): release tree in $(B)/release with the program
# folder $(B)/dist, sanitizer test tree in $(B)/asan.
B ?= build
BROOT := $(abspath $(B))
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN := -G Ninja

.PHONY: all build deps test-deps test demo bench fuzz clean

all: build

deps:
	@scripts/install-deps.sh build

test-deps:
	@scripts/install-deps.sh build test

build: deps
	@cmake -S . -B $(BROOT)/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKV5_TESTS=OFF -DKV5_DIST_DIR=$(BROOT)/dist >/dev/null
	@cmake --build $(BROOT)/release -j $(JOBS)

test: test-deps
	@cmake -S . -B $(BROOT)/asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKV5_SANITIZE=ON -DKV5_TESTS=ON -DKV5_DIST_DIR=$(BROOT)/asan/dist >/dev/null
	@cmake --build $(BROOT)/asan -j $(JOBS)
	@cd $(BROOT)/asan && ctest --output-on-failure -j $(JOBS)

demo: build
	@scripts/demo.sh $(BROOT)

clean:
	rm -rf $(BROOT)
