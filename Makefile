# The two commands of the README. Both install what they need first.
BUILD ?= build/release

.PHONY: all setup build test run clean

all: build

setup:
	@scripts/setup

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	    -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $$(nproc)

# The native tests first: seconds, without Wine.
test: build
	@cd $(BUILD)/native && ctest --output-on-failure -j $$(nproc)
	@cd $(BUILD) && ctest --output-on-failure -j $$(nproc)

run: build
	@scripts/run-builder $(BUILD)

clean:
	rm -rf $(BUILD)
