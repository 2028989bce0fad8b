# The two set-up commands of the README: `make demo` and `make test`.
# B selects the build root (default build/): release tree in $(B)/release with the program
# folder $(B)/dist, sanitizer test tree in $(B)/asan.
B ?= build
BROOT := $(abspath $(B))
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN := -G Ninja

FUZZ_SECONDS ?= 600
SMOKE_SECONDS ?= 30

.PHONY: all build deps test-deps fuzz-deps test demo bench fuzz fuzz-build fuzz-smoke clean web web-deps web-test-deps

all: build

deps:
	@scripts/install-deps.sh build desktop

test-deps:
	@scripts/install-deps.sh build test fuzz desktop web

fuzz-deps:
	@scripts/install-deps.sh build fuzz

build: deps
	@cmake -S . -B $(BROOT)/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKV5_TESTS=OFF -DKV5_DIST_DIR=$(BROOT)/dist >/dev/null
	@cmake --build $(BROOT)/release -j $(JOBS)

test: test-deps
	@$(MAKE) --no-print-directory web web-test-deps B=$(B)
	@cmake -S . -B $(BROOT)/asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKV5_SANITIZE=ON -DKV5_TESTS=ON -DKV5_DIST_DIR=$(BROOT)/asan/dist -DKV5_WEB_BUILD=$(WEB_DIR) \
	  -DKV5_WEB_NODE_MODULES=$(WEB_NODE)/node_modules >/dev/null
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

# The browser front end in $(BROOT)/web: the engine as WebAssembly (emscripten tree in
# $(BROOT)/wasm), the page and the sample release, which the release tree builds.
WEB_DIR := $(BROOT)/web
WEB_NODE := $(BROOT)/web-node
EMENV := NODE_PATH=/usr/share/nodejs

web-deps:
	@scripts/install-deps.sh build web

web: web-deps
	@cmake -S . -B $(BROOT)/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKV5_TESTS=OFF -DKV5_DIST_DIR=$(BROOT)/dist >/dev/null
	@cmake --build $(BROOT)/release -j $(JOBS) --target kv5_params
	@$(EMENV) emcmake cmake -S . -B $(BROOT)/wasm $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	  -DKV5_TESTS=OFF -DKV5_WEB_DIR=$(WEB_DIR) -DKV5_SAMPLE_RELEASE=$(BROOT)/dist >/dev/null
	@$(EMENV) cmake --build $(BROOT)/wasm -j $(JOBS)

# The pinned npm packages of the page tests, installed from the lock file when it changed. No
# browser is downloaded: the tests drive Debian's Chromium.
web-test-deps: web-deps
	@mkdir -p $(WEB_NODE)
	@if ! cmp -s web/package-lock.json $(WEB_NODE)/package-lock.json || \
	    [ ! -d $(WEB_NODE)/node_modules/playwright-core ]; then \
	  cp web/package.json web/package-lock.json $(WEB_NODE)/ && cd $(WEB_NODE) && \
	  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error; \
	fi

demo: build
	@scripts/demo.sh $(BROOT)

bench: build
	@bench/run.sh $(BROOT)

clean:
	rm -rf $(BROOT)
