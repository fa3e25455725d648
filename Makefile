# Front door of the project. `make demo` converts the bundled example; `make test` installs
# what is missing, builds both trees and runs every suite.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
NATIVE := build/native
WIN32 := build/win32

.PHONY: all deps build native win32 test test-native test-win32 demo clean

all: build

deps:
	bash tools/install-deps.sh

build: native win32

native:
	cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(NATIVE) -j $(JOBS)

win32:
	cmake -S . -B $(WIN32) -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
	cmake --build $(WIN32) -j $(JOBS)

test: deps build test-native test-win32

test-native:
	ctest --test-dir $(NATIVE) --output-on-failure --no-tests=error -j $(JOBS)

test-win32:
	ctest --test-dir $(WIN32) --output-on-failure --no-tests=error -j $(JOBS)

demo:
	@echo "the demo arrives with the conversion command"

clean:
	rm -rf build
