# Front door of the project. `make demo` installs and builds only what converting the bundled
# example natively needs, converts it and says how long that took; `make test` installs what is
# missing, checks the sources' layout, builds both trees and their packages and runs every
# suite, the native one again under the sanitizers; `make fuzz` runs the fuzz targets.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
NATIVE := build/native
WEB := build/web
WIN32 := build/win32
ASAN := build/native-asan
ASAN_CHECKS := strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
FUZZ := build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := read convert text
PREFIX ?= /usr/local

.PHONY: all deps build native win32 test test-native test-win32 demo demo-deps demo-native
.PHONY: demo-run clean
.PHONY: native-asan test-asan fuzz-build fuzz
.PHONY: web test-web
.PHONY: bench install install-win32 uninstall uninstall-win32 package format format-check

all: build

deps:
	bash tools/install-deps.sh

build: native win32

# Under make -j the trees are configured only once deps has installed what they need.
ifneq ($(filter deps test,$(MAKECMDGOALS)),)
native win32 native-asan web format-check: | deps
endif

# With the tests, whatever tree `make demo` began.
native:
	cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_TESTS=ON
	cmake --build $(NATIVE) -j $(JOBS)

win32:
	cmake -S . -B $(WIN32) -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
	cmake --build $(WIN32) -j $(JOBS)

test: deps format-check build package test-native test-win32 test-asan test-web

test-native: native
	ctest --test-dir $(NATIVE) --output-on-failure --no-tests=error -j $(JOBS)

test-win32: win32
	ctest --test-dir $(WIN32) --output-on-failure --no-tests=error -j $(JOBS)

# The engine in WebAssembly with Debian's emscripten, whose linker finds its acorn through
# NODE_PATH: build/web/package (the Node package; quillet-<version>.tgz beside it) and
# build/web/page (the page: open build/web/page/index.html, or serve the folder). Its tests
# compare with the native tree's tool and run the page in headless chromium (screenshots in
# build/web/screens).
web:
	NODE_PATH=/usr/share/nodejs emcmake cmake -S web -B $(WEB) -DCMAKE_BUILD_TYPE=Release
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB) -j $(JOBS)

test-web: web native
	ctest --test-dir $(WEB) --output-on-failure --no-tests=error -j $(JOBS)

# `make install PREFIX=/opt/quillet` installs the Linux tree (default /usr/local);
# `make install-win32 PREFIX=<folder>` lays out the Windows tree in a folder of its own. Both
# install stripped programs and libraries; the trees keep theirs with symbols for debugging. Each
# keeps the list of files it installed, CMake's install_manifest.txt, as installed_files.txt in
# its tree: CMake writes the manifest anew on every install from the tree (the tests' and the
# packages' too), the copy only on these. `make uninstall` and `make uninstall-win32` remove the
# files of that list again, and the project's own folders they leave empty.
install: native
	cmake --install $(NATIVE) --prefix $(PREFIX) --strip
	cp $(NATIVE)/install_manifest.txt $(NATIVE)/installed_files.txt

uninstall:
	cmake -DMANIFEST=$(NATIVE)/installed_files.txt -P cmake/uninstall.cmake

ifneq ($(filter install-win32,$(MAKECMDGOALS)),)
ifeq ($(origin PREFIX),file)
$(error make install-win32 needs a folder for the Windows layout: make install-win32 PREFIX=<folder>)
endif
endif
install-win32: win32
	cmake --install $(WIN32) --prefix $(PREFIX) --strip
	cp $(WIN32)/install_manifest.txt $(WIN32)/installed_files.txt

uninstall-win32:
	cmake -DMANIFEST=$(WIN32)/installed_files.txt -P cmake/uninstall.cmake

# build/native/libquillet1_<version>_amd64.deb, libquillet-dev_<version>_amd64.deb and
# quillet_<version>_amd64.deb; build/win32/quillet-<version>-win32.zip and the installer
# build/win32/quillet-<version>-win32.exe (NSIS).
package: native win32
	cmake --build $(NATIVE) --target package
	cmake --build $(WIN32) --target package

# The native library, CLI and C++ suites again under AddressSanitizer and UBSan; any report
# fails the test that caused it. The JUnit and valgrind tests stay in the plain tree.
native-asan:
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)

test-asan: native-asan
	ASAN_OPTIONS=$(ASAN_CHECKS) UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN) --output-on-failure --no-tests=error -j $(JOBS)

# libFuzzer targets, built with clang-14 in a tree of their own. Each runs FUZZ_SECONDS on a
# working corpus seeded from fuzz/corpus/<target>; a finding stops make and leaves its input
# in $(FUZZ)/findings. The seed corpora are replayed by every tree's ctest. The convert target's
# inputs go up to 128 KiB, room for lines past the line cut (20,549 characters) and for twenty
# fields of 1 KiB, with a dictionary of the scanner's delimiters, quotes and line ends. The read
# target's go up to 2 MiB, above the largest database a test writes (1,573,372 bytes: a full
# record list naming one record whose 1 MiB text has no NUL) and the 12 bytes of sizes after it.
# Inputs that large, such as the corpus's damaged file of 590 KB, make it run about 17 times
# slower than it did within 64 KiB.
fuzz-build:
	cmake -S fuzz -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
	cmake --build $(FUZZ) -j $(JOBS)

fuzz: fuzz-build
	@mkdir -p $(FUZZ)/findings
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ)/corpus/$$t; \
	  echo "fuzzing $$t for $(FUZZ_SECONDS) s"; \
	  case $$t in \
	    read) options=-max_len=2097152;; \
	    convert) options="-max_len=131072 -dict=fuzz/convert.dict";; \
	    text) options="-max_len=131072 -dict=fuzz/text.dict";; \
	    *) options=;; \
	  esac; \
	  $(FUZZ)/$${t}_fuzzer -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $$options \
	    -artifact_prefix=$(FUZZ)/findings/$$t- $(FUZZ)/corpus/$$t fuzz/corpus/$$t; \
	done

# The performance tables: conversions and reads against the floor of their file traffic, and
# peak memory, from the native tree. Takes about a minute once the tree is built. Then the
# WebAssembly module against the tool, when the web tree is built (`make web`; it says so if not).
bench: native
	$(NATIVE)/bench_library
	@if command -v node >/dev/null; then node bench/web_bench.mjs $(NATIVE) $(WEB); \
	 else echo "The WebAssembly module is not measured: there is no node."; fi

# Converts the bundled example (a contact list with a label line, quoted fields holding commas
# and doubled quotes, an empty field and Latin-1 characters) into build/demo/, then shows the
# database written: its header's bytes and what the reader makes of it; last, how many seconds
# the whole took. It installs only what the native library and tool need (no cross compiler,
# Wine, test frameworks or clang) and builds only the library, the tool and our install aide. A
# native tree it begins is configured without the tests (QUILLET_TESTS=OFF), which `make native`
# and `make test` turn on; one that exists is built as it is.
DEMO := build/demo
demo:
	@start=$$(date +%s); \
	$(MAKE) --no-print-directory demo-run || exit $$?; \
	echo; echo "make demo took $$(($$(date +%s) - start)) s"

demo-deps:
	bash tools/install-deps.sh --demo

demo-native: demo-deps
	cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  $(if $(wildcard $(NATIVE)/CMakeCache.txt),,-DQUILLET_TESTS=OFF)
	cmake --build $(NATIVE) -j $(JOBS) --target quillet_cli instaide

demo-run: demo-native
	@mkdir -p $(DEMO)
	$(NATIVE)/quillet convert examples/contacts.csv -o $(DEMO)/contacts.pdb --first-line-labels \
	  --name Contacts --length 1=40 --info "Customer contacts" --encoding Windows-1252
	@echo
	@echo "The header, 78 bytes:"
	@od -A d -t x1 -N 78 $(DEMO)/contacts.pdb
	@echo
	$(NATIVE)/quillet dump $(DEMO)/contacts.pdb

# The C and C++ sources as clang-format lays them out (.clang-format); `make format` rewrites them.
FORMAT_FILES = $(shell git ls-files --cached --others --exclude-standard '*.cc' '*.h' '*.c' 2>/dev/null || \
                 find . -path ./build -prune -o \( -name '*.cc' -o -name '*.h' -o -name '*.c' \) -print)

format-check:
	@clang-format-14 --dry-run --Werror $(FORMAT_FILES) && echo "clang-format: every source is laid out"

format:
	clang-format-14 -i $(FORMAT_FILES)

clean:
	rm -rf build
