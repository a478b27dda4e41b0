# The two set-up commands of the README, and a few more.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 2

.PHONY: deps configure build run test bench compare package fuzz check-format clean

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the window and what it loads: the tests and benchmarks wait for `make test` and `make bench`.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target orvell
	$(BUILD)/ui/main/orvell

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target orvell_bench
	$(BUILD)/bench/orvell_bench

# imk against GraphicsMagick, ImageMagick, pngquant and djpeg on the test photos: one Markdown table;
# then a 500-picture batch, orvell-batch over GNU parallel against gm mogrify and gm convert.
compare: build
	python3 bench/compare-peers --build $(BUILD)
	python3 bench/compare-batch --build $(BUILD)

# The Debian package orvell_VERSION_ARCH.deb, in $(BUILD).
package: build
	cd $(BUILD) && cpack -G DEB

# Fuzzes imkLoad for FUZZ_SECONDS, seeded from the test pictures and fuzz/seeds; findings land in
# $(FUZZ_BUILD)/findings, new inputs in $(FUZZ_BUILD)/corpus.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DORVELL_FUZZ=ON -DBUILD_TESTING=OFF -DORVELL_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target orvell_fuzz_imkload
	mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/findings
	$(FUZZ_BUILD)/fuzz/orvell_fuzz_imkload -max_total_time=$(FUZZ_SECONDS) -fork=$(FUZZ_JOBS) \
	    -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -timeout=20 -rss_limit_mb=5120 \
	    -malloc_limit_mb=2816 -max_len=262144 -artifact_prefix=$(FUZZ_BUILD)/findings/ \
	    $(FUZZ_BUILD)/corpus tests/data/images tests/data/malformed fuzz/seeds fuzz/regressions

# Every tracked C++ source laid out as .clang-format says; names the files that are not.
check-format: deps
	bash scripts/check-format

clean:
	rm -rf $(BUILD)
