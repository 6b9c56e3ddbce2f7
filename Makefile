# Front door: `make run` and `make test` install what is missing, configure and build.
BUILD      ?= build
BUILD_SAN  ?= build-san
JOBS       ?= 2
ARGS       ?= /s
PREFIX     ?= $(HOME)/.local

.PHONY: deps build run test test-san bench install uninstall screenshots clean

deps:
	@bash scripts/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

# Without a display (over ssh, in CI) the saver runs on a virtual screen and
# leaves a screenshot and an animation of what it showed.
run: build
	@if [ -n "$$DISPLAY" ]; then ./$(BUILD)/Kestrune.scr $(ARGS); \
	else bash scripts/run-headless.sh ./$(BUILD)/Kestrune.scr $(BUILD) $(ARGS); fi

# Every test: unit, ui and e2e on the release build, then unit and ui again
# under AddressSanitizer and UndefinedBehaviorSanitizer.
test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) --timeout 600
	$(MAKE) test-san

test-san: deps
	cmake -S . -B $(BUILD_SAN) -DCMAKE_BUILD_TYPE=Debug -DKESTRUNE_SANITIZE=ON -DKESTRUNE_BENCH=OFF
	cmake --build $(BUILD_SAN) -j$(JOBS)
	cd $(BUILD_SAN) && ctest --output-on-failure -j$(JOBS) -L 'unit|ui' --timeout 600

bench: build
	./$(BUILD)/bench/kestrune_bench

# The program in <prefix>/lib/kestrune, where its user may write the settings
# beside it, a link in <prefix>/bin and a desktop entry for the settings.
install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	rm -f "$(PREFIX)/bin/Kestrune.scr" "$(PREFIX)/lib/kestrune/Kestrune.scr" \
	      "$(PREFIX)/share/applications/kestrune.desktop" "$(PREFIX)/share/pixmaps/kestrune.xpm"
	@rmdir "$(PREFIX)/lib/kestrune" 2>/dev/null || echo "kept $(PREFIX)/lib/kestrune: it holds your settings"

# Pictures of each mode for the README, from the real program on a virtual screen.
screenshots: build
	bash scripts/screenshots.sh $(BUILD)/Kestrune.scr docs

clean:
	rm -rf $(BUILD) $(BUILD_SAN)
