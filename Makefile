# The two commands of the README, and what CI adds to them.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
# Only these targets, where given (make build TARGETS="ladrion ladrion_sysblock_tests").
TARGETS    ?=
# Warnings are errors here as in CI, so that both build the same objects and share the compiler cache.
WERROR     ?= ON
FUZZ_SECONDS ?= 30
CMAKE_ARGS ?=

export QT_QPA_PLATFORM ?= offscreen

# The compiler cache's settings go with the build folder (cmake/LadrionBuild.cmake), so that a build run
# by ninja itself hashes and keeps as make's do.

.PHONY: deps configure build run install package test asan-configure asan-build test-asan fuzz-configure fuzz-build fuzz warm \
	bench format-check clean

deps:
	bash scripts/install-deps

# Each configuration has a configure, a build and a run step (scripts/build-cost times them apart).
configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLADRION_WERROR=$(WERROR) $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS) $(if $(TARGETS),--target $(TARGETS))

run: QT_QPA_PLATFORM =
run: build
	$(BUILD)/bin/ladrion

# The installed tree under PREFIX (DESTDIR, when given, is put before it), and the Debian package of it.
PREFIX ?= /usr/local
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX) --strip

package: build
	cd $(BUILD) && cpack -G DEB

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# Library tests under AddressSanitizer and UndefinedBehaviorSanitizer, built by clang; only they and the
# programs they start are built (the IDE's widget tests run in the normal build).
asan-configure: deps
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLADRION_SANITIZE=ON \
	  -DLADRION_BENCH=OFF -DLADRION_WERROR=$(WERROR)

asan-build: asan-configure
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target lib_tests

test-asan: asan-build
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS) -L lib --timeout 600

# Every fuzz target for a bounded time. The targets link the sanitizer build's libraries, in its folder.
fuzz-configure: asan-configure

fuzz-build: fuzz-configure
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target fuzz_targets

fuzz: fuzz-build
	@set -e; for f in $(ASAN_BUILD)/fuzz/*; do \
	  [ -x "$$f" ] || continue; n=$$(basename $$f); echo "fuzzing $$n for $(FUZZ_SECONDS)s"; \
	  mkdir -p $(ASAN_BUILD)/fuzz-corpus-$$n; \
	  seeds=tests/fuzz/corpus/$$n; [ -d "$$seeds" ] || seeds=; \
	  if ! "$$f" -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -artifact_prefix=$(ASAN_BUILD)/ \
	       $(ASAN_BUILD)/fuzz-corpus-$$n $$seeds > $(ASAN_BUILD)/fuzz-$$n.log 2>&1; then \
	    tail -n 40 $(ASAN_BUILD)/fuzz-$$n.log; exit 1; fi; \
	  tail -n 3 $(ASAN_BUILD)/fuzz-$$n.log; \
	done

# Builds all three configurations without running them, so that the compiler cache serves a later
# .ci/run (in this clone or another) in full.
warm: build asan-build fuzz-build

# Every tracked C++ source in the one shape of .clang-format.
format-check: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

bench: build
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
