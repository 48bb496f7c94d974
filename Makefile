# The two commands of the README: `make run` and `make test`. Each installs what is
# missing, configures and builds first, so a fresh machine needs nothing else.
PRESET ?= dev
BUILD := build/$(PRESET)
# One compile job per core, but no more than memory holds (sanitised compiles take ~1.5 GiB).
JOBS ?= $(shell n=$$(nproc); m=$$(awk '/MemTotal/ {print int($$2 / 1572864)}' /proc/meminfo); echo $$(( n < m ? n : m )))

.PHONY: deps configure build run test bench fuzz clean

deps:
	@tools/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) > /dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

# A race needs only the two programs, not the tests and benchmarks.
run: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target torvane torvane-server
	@$(BUILD)/apps/torvane --version
	@$(BUILD)/apps/torvane --headless --race versus --seed 1

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

bench:
	@$(MAKE) --no-print-directory build PRESET=release
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

FUZZ_SECONDS ?= 60
fuzz: deps
	@cmake --preset fuzz > /dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	@for f in build/fuzz/fuzz/fuzz_*; do echo "== $$f"; $$f -max_total_time=$(FUZZ_SECONDS) build/fuzz/corpus-$$(basename $$f) || exit 1; done

clean:
	rm -rf build

# Layout follows .clang-format; CI refuses files that do not.
.PHONY: format format-check
format: deps
	@tools/check-format.sh --fix

format-check: deps
	@tools/check-format.sh
