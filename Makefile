# The two set-up commands of the README: `make demo` and `make test`.
# B selects the build root (default build/): release tree in $(B)/release with the program
# folder $(B)/dist, sanitizer test tree in $(B)/asan.
B ?= build
BROOT := $(abspath $(B))
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN := -G Ninja

FUZZ_SECONDS ?= 600
SMOKE_SECONDS ?= 30

.PHONY: all build deps test-deps fuzz-deps test demo bench fuzz fuzz-build fuzz-smoke fuzz-corpus clean \
	windows windows-deps windows-build windows-folder wine-prefix \
	web web-deps web-test-deps tsan

all: build

deps:
	@scripts/install-deps.sh build desktop

test-deps:
	@scripts/install-deps.sh build test fuzz desktop install windows web

fuzz-deps:
	@scripts/install-deps.sh build fuzz

build: deps
	@cmake -S . -B $(BROOT)/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKV5_TESTS=OFF -DKV5_DIST_DIR=$(BROOT)/dist >/dev/null
	@cmake --build $(BROOT)/release -j $(JOBS)

test: test-deps
	@$(MAKE) --no-print-directory web web-test-deps B=$(B)
	@cmake -S . -B $(BROOT)/asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKV5_SANITIZE=ON -DKV5_TESTS=ON -DKV5_DIST_DIR=$(BROOT)/asan/dist \
	  -DKV5_WINDOWS_DIR=$(WIN_DIR) -DKV5_WINDOWS_HOSTS_DIR=$(BROOT)/win32/hosts \
	  -DKV5_WINEPREFIX=$(BROOT)/wine -DKV5_WEB_BUILD=$(WEB_DIR) \
	  -DKV5_WEB_NODE_MODULES=$(WEB_NODE)/node_modules >/dev/null
	@cmake --build $(BROOT)/asan -j $(JOBS)
	@$(MAKE) --no-print-directory windows-folder wine-prefix B=$(B) NATIVE_DIST=$(BROOT)/asan/dist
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

# Minimizes fuzz/corpus/<target> together with what the fuzzing runs kept (libFuzzer -merge=1).
fuzz-corpus: fuzz-build
	@scripts/fuzz-merge.sh $(BROOT)/fuzz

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
# browser is downloaded: the tests drive Debian's Chromium. npm trusts the system's certificate
# authorities too (a network that inspects TLS adds its own there).
SYSTEM_CA := $(wildcard /etc/ssl/certs/ca-certificates.crt)
web-test-deps: web-deps
	@mkdir -p $(WEB_NODE)
	@if ! cmp -s web/package-lock.json $(WEB_NODE)/package-lock.json || \
	    [ ! -d $(WEB_NODE)/node_modules/playwright-core ]; then \
	  cp web/package.json web/package-lock.json $(WEB_NODE)/ && cd $(WEB_NODE) && \
	  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 NODE_EXTRA_CA_CERTS=$${NODE_EXTRA_CA_CERTS:-$(SYSTEM_CA)} \
	    npm ci --ignore-scripts --no-audit --no-fund --loglevel=error; \
	fi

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
# Windows: korvan5.exe (64-bit) and kv5.dll (32-bit) cross-built with mingw-w64 in the trees
# $(B)/win64 and $(B)/win32, into the program folder $(B)/windows with the parameter files of a
# Linux program folder (NATIVE_DIST), and $(B)/korvan5-windows.zip. The Wine tests of `make test`
# run in the prefix $(B)/wine (label "wine": ctest -L wine).
WIN_DIR := $(BROOT)/windows
NATIVE_DIST ?= $(BROOT)/dist

windows-deps:
	@scripts/install-deps.sh build desktop windows

windows: windows-deps
	@cmake -S . -B $(BROOT)/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKV5_TESTS=OFF -DKV5_DIST_DIR=$(BROOT)/dist >/dev/null
	@cmake --build $(BROOT)/release -j $(JOBS) --target kv5_params
	@$(MAKE) --no-print-directory windows-folder B=$(B) NATIVE_DIST=$(BROOT)/dist

windows-build:
	@cmake -S . -B $(BROOT)/win32 $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-i686.cmake -DKV5_DIST_DIR=$(WIN_DIR) >/dev/null
	@cmake --build $(BROOT)/win32 -j $(JOBS)
	@cmake -S . -B $(BROOT)/win64 $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake -DKV5_DIST_DIR=$(WIN_DIR) >/dev/null
	@cmake --build $(BROOT)/win64 -j $(JOBS)

windows-folder: windows-build
	@scripts/windows-folder.sh $(NATIVE_DIST) $(WIN_DIR) $(BROOT)/korvan5-windows.zip

wine-prefix: $(BROOT)/wine/system.reg
$(BROOT)/wine/system.reg:
	@scripts/wine-prefix.sh $(BROOT)/wine

clean:
	rm -rf $(BROOT)
