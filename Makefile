# The two commands for a new machine: `make run` and `make test`.
BUILD ?= build
GENERADOR := $(shell command -v ninja >/dev/null 2>&1 && echo -G Ninja)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test install uninstall bench fuzz test-asan package clean

deps:
	bash scripts/instalar-dependencias.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(GENERADOR) $(CMAKE_FLAGS)

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/zarvel-preview

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

# Removes what the last `make install` put in place (CMake's install manifest)
# and rebuilds the MIME and desktop caches, as the install did.
uninstall:
	bash scripts/desinstalar.sh $(BUILD)

bench: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bench/zarvel-bench --zarvel-root=$(CURDIR)
	/usr/bin/python3 bench/pagina.py ./$(BUILD)/zarvel-render tests

CMAKE_FLAGS_ASAN ?=
test-asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DZARVEL_SANITIZE=ON -DZARVEL_BENCH=OFF $(CMAKE_FLAGS_ASAN)"

fuzz:
	ZARVEL_FUZZ=1 bash scripts/instalar-dependencias.sh
	cmake -S . -B build-fuzz $(GENERADOR) -DCMAKE_CXX_COMPILER=clang++ -DZARVEL_FUZZ=ON -DZARVEL_TESTS=OFF -DZARVEL_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS)
	bash fuzz/ejecutar.sh build-fuzz

# A Debian package (build-paquete/zarvel-preview_*.deb), from a release build of
# its own with Debian's hardening flags (dpkg-buildflags, every hardening
# feature: bindnow too), and the binaries without the compiler's .comment
# section, as dh_strip leaves them.
BANDERAS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package: deps
	cmake -S . -B build-paquete $(GENERADOR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	      -DCMAKE_C_FLAGS="$$($(BANDERAS) CPPFLAGS) $$($(BANDERAS) CFLAGS)" \
	      -DCMAKE_CXX_FLAGS="$$($(BANDERAS) CPPFLAGS) $$($(BANDERAS) CXXFLAGS)" \
	      -DCMAKE_EXE_LINKER_FLAGS="$$($(BANDERAS) LDFLAGS)" \
	      -DZARVEL_TESTS=OFF -DZARVEL_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-paquete -j $(JOBS)
	objcopy --remove-section=.comment build-paquete/zarvel-render
	objcopy --remove-section=.comment build-paquete/zarvel-preview
	cd build-paquete && cpack -G DEB

clean:
	rm -rf $(BUILD) build-asan build-fuzz build-paquete
