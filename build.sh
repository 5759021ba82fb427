#!/usr/bin/env bash
# Set up, build and run or test the game.
#   ./build.sh run    build, make the sample data and start the program on it
#   ./build.sh test   build and run every test, then the same suite under the sanitizers (benchmarks are built,
#                     not run). A compiler cache (ccache) is used when installed.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ clang pkg-config
    libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libgl1-mesa-dri
    libtinyxml-dev libstb-dev libtinygltf-dev nlohmann-json3-dev
    libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
    libphysfs-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core ccache)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "build.sh: installing ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 || { echo "build.sh: need root or sudo to install ${missing[*]}" >&2; exit 1; }
        sudo="sudo"
    fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

build() {
    local preset=$1
    local launcher=()
    if command -v ccache >/dev/null 2>&1; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
        # Precompiled headers are cached too; the build folders may move.
        export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
        export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}
    fi
    cmake --preset "$preset" "${launcher[@]}" >/dev/null
    cmake --build --preset "$preset" -j "$(jobs)"
}

jobs() { nproc 2>/dev/null || echo 2; }

case "${1:-}" in
run)
    install_missing
    build default
    cmake --build --preset default --target sample_data_all
    cd build/default/gamedata
    exec ../Quorvane_Duskmere
    ;;
test)
    install_missing
    build default
    ctest --preset default -j "$(jobs)" --timeout 900
    build asan
    # The leak checker's thread tracer can crash at exit while the software GL driver's threads wind down
    # ("Tracer caught signal 11"); a case is run once more before it counts as failed.
    ctest --preset asan -j "$(jobs)" --timeout 900 --repeat until-pass:2
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
