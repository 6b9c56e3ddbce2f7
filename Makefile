# Front door: `make run` and `make test` install what is missing, configure and
# build; `make` alone lists the targets and does nothing else.
BUILD      ?= build
BUILD_SAN  ?= build-san
BUILD_WIN  ?= build-win
BUILD_WEB  ?= build-web
JOBS       ?= 2
ARGS       ?= /s
PREFIX     ?= $(HOME)/.local

.PHONY: help deps build program run test test-san test-windows test-web windows web bench bench-live bench-web fuzz soak install uninstall deb release release-check screenshots clean

help:
	@echo "make run           build the program and run it full screen (ARGS=/s; /c, /p <id>, ...)"
	@echo "make test          every test: Linux, again under ASan and UBSan, and the Windows build under Wine"
	@echo "make deps          install what building and testing need (apt-get, as root or with sudo)"
	@echo "make build         the program, its tests and benchmarks in $(BUILD)/"
	@echo "make program       the program and its manual pages alone"
	@echo "make windows       $(BUILD_WIN)/Kestrune.scr, cross-built with MinGW-w64"
	@echo "make test-san      the unit and ui tests under the sanitizers, in $(BUILD_SAN)/"
	@echo "make test-windows  the Windows build's tests under Wine"
	@echo "make web           $(BUILD_WEB)/: the page (index.html, kestrune.js, kestrune.wasm), built with emscripten"
	@echo "make test-web      the page's tests in headless Chromium"
	@echo "make bench         a frame against a bare clear and against QPainter"
	@echo "make bench-live    the whole saver against the floor programs, on Linux and under Wine"
	@echo "make bench-web     the page against the desktop's frame and a minimal canvas page"
	@echo "make fuzz          the settings reader and the command line under libFuzzer"
	@echo "make soak          the saver full screen for SOAK_MINUTES (30): memory and frame rate"
	@echo "make install       into PREFIX ($(PREFIX)); make uninstall removes it"
	@echo "make deb           the Debian package; make release: dist/, reproducible; make release-check"
	@echo "make screenshots   the README's pictures"
	@echo "make clean         removes the build folders and dist/"
	@echo "Every target but help, uninstall and clean installs what it is missing first (make deps). JOBS=$(JOBS)."

deps:
	@bash scripts/install-deps.sh

# The configurations are the presets of CMakePresets.json. A build folder
# that make test makes treats warnings as errors, as CI's fresh clone does;
# one that is there keeps the options it has.
STRICT ?=
$(BUILD)/CMakeCache.txt: | deps
	cmake --preset release -B $(BUILD) $(STRICT)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

# The program and its manual pages only: no tests, benchmarks or fuzzers.
program: deps $(BUILD)/CMakeCache.txt
	@[ -e $(BUILD)/Kestrune.scr ] || echo "Building $(BUILD)/Kestrune.scr, the program alone (not its tests): the first" \
	  "build takes some 2-4 minutes with $(JOBS) jobs (make run JOBS=<cores> for more); later ones, seconds."
	cmake --build $(BUILD) -j$(JOBS) --target kestrune_scr kestrune_docs

# Without a display (over ssh, in CI) the saver runs on a virtual screen and
# leaves a screenshot and an animation of what it showed.
run: program
	@if [ -n "$$DISPLAY" ]; then ./$(BUILD)/Kestrune.scr $(ARGS); \
	else bash scripts/run-headless.sh ./$(BUILD)/Kestrune.scr $(BUILD) $(ARGS); fi

# Every test: unit, ui and e2e on the release build, then unit and ui again
# under AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows build's.
test: STRICT = -DKESTRUNE_WERROR=ON
test: deps $(BUILD)/CMakeCache.txt
	@bash scripts/warnings-note.sh $(BUILD)
	cmake --build $(BUILD) -j$(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) --timeout 600
	$(MAKE) test-san
	$(MAKE) test-windows
	$(MAKE) test-web

$(BUILD_SAN)/CMakeCache.txt: | deps
	cmake --preset sanitizers -B $(BUILD_SAN)

test-san: deps $(BUILD_SAN)/CMakeCache.txt
	cmake --build $(BUILD_SAN) -j$(JOBS)
	cd $(BUILD_SAN) && ctest --output-on-failure -j$(JOBS) -L 'unit|ui' --timeout 600

# build-win/Kestrune.scr: the Windows program, cross-built with MinGW-w64.
$(BUILD_WIN)/CMakeCache.txt: | deps
	cmake --preset windows -B $(BUILD_WIN) $(STRICT)

windows: deps $(BUILD_WIN)/CMakeCache.txt
	cmake --build $(BUILD_WIN) -j$(JOBS) --target kestrune_scr

# The Windows build's tests, under Wine, each in a fresh prefix of its own: a
# copy of one made once that no test runs in. Its pictures are compared with
# those of the Linux build's one-frame renderer, named in KESTRUNE_FRAME_SHOT.
test-windows: STRICT = -DKESTRUNE_WERROR=ON
test-windows: deps $(BUILD)/CMakeCache.txt $(BUILD_WIN)/CMakeCache.txt
	@bash scripts/warnings-note.sh $(BUILD_WIN)
	cmake --build $(BUILD) -j$(JOBS) --target kestrune_frame_shot
	cmake --build $(BUILD_WIN) -j$(JOBS)
	cd $(BUILD_WIN) && KESTRUNE_FRAME_SHOT=$(abspath $(BUILD))/tests/kestrune_frame_shot \
	  ctest --output-on-failure -j$(JOBS) --timeout 600

# build-web/: the page, its script and its WebAssembly. emcc's optimiser
# finds Debian's JavaScript modules (acorn) only through NODE_PATH.
$(BUILD_WEB)/CMakeCache.txt: | deps
	cmake --preset web -B $(BUILD_WEB) $(STRICT)

web: deps $(BUILD_WEB)/CMakeCache.txt
	NODE_PATH=/usr/share/nodejs cmake --build $(BUILD_WEB) -j$(JOBS) --target kestrune_web

# The portable tests and the forms' tests on the browser's backend, then the page in headless
# Chromium, its pictures compared with those of the Linux build's one-frame renderer.
test-web: STRICT = -DKESTRUNE_WERROR=ON
test-web: deps $(BUILD)/CMakeCache.txt $(BUILD_WEB)/CMakeCache.txt
	@bash scripts/warnings-note.sh $(BUILD_WEB)
	cmake --build $(BUILD) -j$(JOBS) --target kestrune_frame_shot
	NODE_PATH=/usr/share/nodejs cmake --build $(BUILD_WEB) -j$(JOBS) --target all kestrune_web_dist
	@# The tests' files are POSIX files in the test program's memory, where the page's
	@# storage stands (tested below): two tests that make new files need the umask
	@# emscripten's C library lacks.
	/usr/bin/python3 tests/scripts/browser-gtest.py $(BUILD_WEB)/tests kestrune_portable_tests.js \
	  --gtest_filter=-FileStream.ACreatedFileReplacesTheOldOneWhole_OnlyWhenCommitted:SettingsFile.SaveWritesTheTwelveByteRecordAndLoadReadsItBack
	/usr/bin/python3 tests/scripts/browser-gtest.py $(BUILD_WEB)/tests kestrune_form_tests.js
	/usr/bin/python3 tests/scripts/browser-test.py $(BUILD_WEB) $(BUILD)/tests/kestrune_frame_shot \
	  $(BUILD_WEB)/kestrune-$$(sed -n 's/^project(Kestrune VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)-web.zip

# A frame against a bare clear and against QPainter drawing the same polygons;
# prints each ratio at the end.
bench: build
	./$(BUILD)/bench/kestrune_bench

# The whole saver full screen on a virtual X server against the floor program:
# CPU shares of each and of the X server, and the frame rate, on the colour
# wheel and in stored colours; start-up and memory against a bare Qt window;
# the preview and the dialog seen and unseen; natively on Wayland against X11;
# the ticker's line drawn by Qt against the canvas's from glyphs drawn once, and
# through FreeType against the canvas; kestrune-idle waiting against swayidle.
# Then the Windows program under Wine against a Win32 floor program under Wine,
# and the ticker's line drawn by GDI against the canvas's blend of it.
bench-live: build $(BUILD_WIN)/CMakeCache.txt
	bash bench/live.sh $(BUILD)/Kestrune.scr $(BUILD)/bench/kestrune_floor 20 1920x1080 3840x2160
	bash bench/startup.sh $(BUILD)/bench kestrune=$(BUILD)/Kestrune.scr
	bash bench/unseen.sh $(BUILD)/Kestrune.scr 20 1920x1080
	bash bench/tiles.sh $(BUILD)/bench 3000 1920x1080 3840x2160
	bash bench/wayland.sh $(BUILD)/Kestrune.scr 15 1920x1080
	for size in "1920 1080" "3840 2160"; do \
	  QT_QPA_PLATFORM=offscreen $(BUILD)/bench/kestrune_text_bench_qt $$size 100; \
	  QT_QPA_PLATFORM=offscreen $(BUILD)/bench/kestrune_text_bench_freetype $$size 100; done
	bash bench/idle-wait.sh $(BUILD)/kestrune-idle
	cmake --build $(BUILD_WIN) -j$(JOBS) --target kestrune_scr kestrune_floor kestrune_text_bench kestrune_preview_host
	bash bench/live.sh --wine $(BUILD_WIN)/Kestrune.scr $(BUILD_WIN)/bench/kestrune_floor.exe 20 1920x1080
	bash bench/unseen.sh --wine $(BUILD_WIN)/Kestrune.scr $(BUILD_WIN)/tests/kestrune_preview_host.exe 20 1920x1080
	for size in "1920 1080" "3840 2160"; do \
	  bash tests/scripts/on-xvfb.sh scripts/wine-run.sh $(BUILD_WIN)/bench/kestrune_text_bench.exe $$size 100; done

# The page: a frame of the same source natively and in WebAssembly, its
# download's size, its first frame against a minimal canvas page, and its CPU
# seen and hidden, in headless Chromium.
bench-web: build web
	cmake --build $(BUILD) -j$(JOBS) --target kestrune_frame_rounds
	NODE_PATH=/usr/share/nodejs cmake --build $(BUILD_WEB) -j$(JOBS) --target kestrune_frame_rounds
	bash bench/web.sh $(BUILD) $(BUILD_WEB)

# libFuzzer over the settings reader and the command line, 10 million
# executions each (FUZZ_RUNS), under AddressSanitizer and UBSan; not part of `make test`.
FUZZ_RUNS ?= 10000000
fuzz:
	@bash scripts/install-deps.sh fuzz
	@[ -e build-fuzz/CMakeCache.txt ] || { set -x; CC=clang CXX=clang++ cmake -S . -B build-fuzz \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_SANITIZE=ON -DKESTRUNE_FUZZ=ON -DKESTRUNE_BENCH=OFF; }
	cmake --build build-fuzz -j$(JOBS) --target kestrune_fuzz_settings kestrune_fuzz_cmdline
	bash scripts/fuzz.sh build-fuzz $(FUZZ_RUNS)

# The full-screen saver for 30 minutes (SOAK_MINUTES) on a virtual screen:
# resident memory and frame rate, minute by minute; not part of `make test`.
SOAK_MINUTES ?= 30
soak: build
	bash scripts/soak.sh $(BUILD)/Kestrune.scr $(SOAK_MINUTES)

# The program in <prefix>/libexec/xscreensaver, stripped, with a link in
# <prefix>/bin, the hosts' files, a desktop entry for the settings and the
# manual pages; the settings are kept beside it when that folder may be written.
install: program
	cmake --install $(BUILD) --prefix "$(PREFIX)" --strip
	@echo
	@echo "For XScreenSaver, run $(abspath $(PREFIX))/bin/kestrune-xscreensaver-add, or add this line"
	@echo "to the programs: of ~/.xscreensaver:"
	@echo '  "Kestrune"  $(abspath $(PREFIX))/libexec/xscreensaver/Kestrune.scr -root \n\'

# Removes what the last make install put there (its manifest, in the build
# folder), and the folders it leaves empty. The settings stay.
uninstall:
	@[ -f $(BUILD)/install_manifest.txt ] || { echo "nothing installed from $(BUILD)"; exit 1; }
	xargs -d '\n' rm -f < $(BUILD)/install_manifest.txt
	-@for d in libexec/xscreensaver libexec/xsecurelock share/applications/screensavers \
	  share/doc/kestrune share/xscreensaver/config share/xscreensaver; do \
	  rmdir "$(PREFIX)/$$d" 2>/dev/null; done; true
	@if [ -e "$(PREFIX)/libexec/xscreensaver/Kestrune.ini" ]; then \
	  echo "kept $(PREFIX)/libexec/xscreensaver/Kestrune.ini: your settings"; fi

# build/kestrune_<version>_amd64.deb: the same set under /usr.
deb: program
	cd $(BUILD) && cpack -G DEB -B .
	@ls $(BUILD)/kestrune_*_amd64.deb

# dist/: the Debian package, the Windows zip and installer, the source tarball
# and SHA256SUMS, all of the checked-out commit and reproducible.
release: deps
	bash scripts/release.sh

# make release in two fresh clones, compared byte for byte (two full builds).
release-check: deps
	bash scripts/release-check.sh

# Pictures of each mode for the README, from the real program on a virtual screen.
screenshots: build web
	bash scripts/screenshots.sh $(BUILD)/Kestrune.scr docs
	/usr/bin/python3 scripts/web-screenshots.py $(BUILD_WEB) docs
	@# xscreensaver-settings with the packaged saver (needs root for its mount namespace).
	-bash scripts/xscreensaver-settings-shot.sh $(BUILD) $(BUILD)/xscreensaver-settings.png && \
	  convert $(BUILD)/xscreensaver-settings.png -trim +repage -resize 75% docs/xscreensaver-settings.png

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_WIN) $(BUILD_WEB) build-fuzz build-release build-release-win build-release-web dist
