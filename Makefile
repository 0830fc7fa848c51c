# The two commands of the README: `make run` plays, `make test` tests. Both set the machine up first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps build run test bench asan fuzz crash-test monkey balance format clean

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-game $(BUILD)/rexrifles

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@scripts/run-benchmarks $(BUILD)

asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DREX_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j $(JOBS) --timeout 900

# libFuzzer targets, built with clang, each run briefly from its seed corpus as a CTest case.
fuzz: deps
	@scripts/run-fuzzers build-fuzz

# The long forms of the tests that `make test` runs short.
crash-test: build
	@scripts/crash-test $(BUILD) 200

monkey: build
	@scripts/monkey-run $(BUILD) 200000

balance: build
	@$(BUILD)/balance
	@tools/win-chance/check-honesty $(BUILD)

# Lays every C++ file out as .clang-format says; CI fails on a file that is not.
format: deps
	@scripts/check-format --fix

clean:
	rm -rf $(BUILD) build-asan build-fuzz

# The game in a browser: build-web/ holds the page, its script, the wasm and the packed assets.
# The libraries for WebAssembly are built once into .web-deps/ (scripts/build-web-deps).
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
WEB_ENV = EM_CACHE=$(CURDIR)/.web-deps/em-cache NODE_PATH=$$(dirname $$(dirname $$(dpkg -L node-acorn | grep '/acorn/package.json$$')))

.PHONY: web web-run
web: deps
	@scripts/build-web-deps >/dev/null
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) -- --no-print-directory
	@echo "web: $(WEB_BUILD)/index.html, rexrifles.js, rexrifles.wasm, rexrifles.data"

web-run: web
	@echo "web: open http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops the server)"
	@cd $(WEB_BUILD) && python3 -m http.server --bind 127.0.0.1 $(WEB_PORT)

# The browser test: the page `make web` built, in Debian's headless chromium at a phone's
# viewport, played by touch (tests/web/); its figures land in build-web-test/figures.json.
.PHONY: web-test
web-test: web
	@tests/web/run $(WEB_BUILD)
