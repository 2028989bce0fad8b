# The two set-up commands of the README: `make demo` and `make test`.
# B selects the build root (default build/): release tree in $(B)/release with the program
# folder $(B)/dist, sanitizer test tree in $(B)/asan.
B ?= build
BROOT := $(abspath $(B))
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN := -G Ninja

FUZZ_SECONDS ?= 600
SMOKE_SECONDS ?= 30

.PHONY: all build deps test-deps fuzz-deps test demo bench fuzz fuzz-build fuzz-smoke fuzz-corpus clean

all: build

deps:
	@scripts/install-deps.sh build desktop

test-deps:
	@scripts/install-deps.sh build test fuzz desktop install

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

# Minimizes fuzz/corpus/<target> together with what the fuzzing runs kept (libFuzzer -merge=1).
fuzz-corpus: fuzz-build
	@scripts/fuzz-merge.sh $(BROOT)/fuzz

demo: build
	@scripts/demo.sh $(BROOT)

bench: build
	@bench/run.sh $(BROOT)

# Installation and packages: `make install PREFIX=/usr DESTDIR=/tmp/root` installs the release
# tree (cmake/KV5Install.cmake lays it out); `make deb` builds the Debian packages (debian/) into
# $(B)/deb; `make package-check` installs them into a minimal Debian 12 root and tries them there.
PREFIX ?= /usr/local
DESTDIR ?=
.PHONY: install deb package-check

install:
	@scripts/install-deps.sh build desktop install
	@$(MAKE) --no-print-directory build B=$(B)
	@DESTDIR="$(DESTDIR)" cmake --install $(BROOT)/release --prefix "$(PREFIX)"

deb:
	@scripts/install-deps.sh build desktop install deb
	@scripts/build-deb.sh $(BROOT)/deb $(JOBS)

package-check: deb
	@scripts/install-deps.sh package-check
	@scripts/package-check.sh $(BROOT)/deb

clean:
	rm -rf $(BROOT)
