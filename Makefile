# Front door: `make run` and `make test` install what is missing, configure and build.
BUILD      ?= build
BUILD_SAN  ?= build-san
JOBS       ?= 2
ARGS       ?= /s

.PHONY: deps build run test test-san bench clean

deps:
	@bash scripts/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

run: build
	./$(BUILD)/Kestrune.scr $(ARGS)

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

clean:
	rm -rf $(BUILD) $(BUILD_SAN)
