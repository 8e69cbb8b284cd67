# The two everyday commands: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
MODEL ?= data/igrf14.dat
PREFIX ?= /usr/local

.PHONY: all configure build library run python test check bench install deb web clean

all: build

# One build tree for the programs and the tests, so that after `make run`
# or `make test` the README's ./build/... commands find every program.
PROGRAMS = corvane corvane-model corvane-batch corvane-map

# The tests are built where GoogleTest is found (BUILD_TESTING); neither
# `make build` nor `make run` needs it.
configure:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS) $(addprefix --target ,$(PROGRAMS))

# Builds the four programs quietly (the compiler's lines are kept in
# $(BUILD)/run-build.log and shown only when the build fails), then starts
# corvane.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) $(addprefix --target ,$(PROGRAMS)) \
	  >$(BUILD)/run-build.log 2>&1 || { cat $(BUILD)/run-build.log; exit 1; }
	@echo "built $(addprefix $(BUILD)/,$(PROGRAMS)); starting corvane on $(MODEL)"
	@./$(BUILD)/corvane $(MODEL)

# The Python module, laid out in $(BUILD)/python/corvane: use it with
# PYTHONPATH=$(BUILD)/python, or install it with pip install --no-build-isolation .
python: configure
	cmake --build $(BUILD) -j $(JOBS) --target python
	@echo "built $(BUILD)/python/corvane for $$(cat $(BUILD)/python/interpreter): PYTHONPATH=$(BUILD)/python $$(cat $(BUILD)/python/interpreter)"

# The programs and the library (libcorvane, the engine for C and C++).
library: build
	cmake --build $(BUILD) -j $(JOBS) --target corvane_shared

# PREFIX/bin, PREFIX/share/corvane, PREFIX/share/man/man1, and the library
# in PREFIX/lib/ARCH and PREFIX/include/corvane.
install: library
	cmake --install $(BUILD) --prefix $(PREFIX)

# Debian packages of the same files, installed under /usr: corvane,
# libcorvane2 and libcorvane-dev.
deb: library
	cd $(BUILD) && cpack

# Everything, warnings as errors; no test found (GoogleTest missing) is a
# failure here.
test:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCORVANE_WERROR=ON -DBUILD_TESTING=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# then each fuzz target for FUZZ_SECONDS from its committed seed corpus.
FUZZ_SECONDS ?= 60
check:
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_WERROR=ON -DCORVANE_SANITIZE=ON >/dev/null
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(BUILD)-debug -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build $(BUILD)-debug -j $(JOBS) --target corvane
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCORVANE_WERROR=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target corvane
	tests/same_bytes.sh $(CURDIR)/$(BUILD)/corvane $(CURDIR)/$(BUILD)-debug/corvane $(CURDIR)/$(BUILD)-asan/corvane
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_FUZZ=ON >/dev/null
	cmake --build $(BUILD)-fuzz -j $(JOBS)
	fuzz/run.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

# The engine as a WebAssembly module and the page, in $(BUILD)/web (needs
# clang++-19 for wasm32-wasi; says so and does nothing where it is missing).
web: configure
	cmake --build $(BUILD) -j $(JOBS) --target web

# Benchmarks of the field computation and the layouts, then scripted sessions.
bench:
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DCORVANE_BENCH=ON >/dev/null
	cmake --build $(BUILD)-bench -j $(JOBS)
	./$(BUILD)-bench/bench/corvane_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	bench/session.sh $(BUILD)-bench/corvane data/wmm2025.dat
	bench/session.sh $(BUILD)-bench/corvane data/igrf14.dat
	bench/startup.sh $(BUILD)-bench/corvane data/igrf14.dat
	bench/batch.sh $(BUILD)-bench/corvane-batch data/wmm2025.dat wmm2025
	bench/batch.sh $(BUILD)-bench/corvane-batch data/igrf14.dat igrf14
	bench/map.sh $(BUILD)-bench/corvane-map
	bench/published.sh $(BUILD)-bench
	bench/web.sh $(BUILD)-bench
	@if [ -f $(BUILD)-bench/python/interpreter ]; then \
	  PYTHONPATH=$(BUILD)-bench/python $$(cat $(BUILD)-bench/python/interpreter) bench/python_bench.py; \
	else echo "python_bench: the Python module was not built (pybind11, numpy)"; fi

clean:
	rm -rf $(BUILD) $(BUILD)-test $(BUILD)-asan $(BUILD)-debug $(BUILD)-fuzz $(BUILD)-bench
