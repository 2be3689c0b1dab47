#!/usr/bin/env bash
# Installs into a scratch prefix, and builds and runs the examples against that alone.
# Usage: installed_test.sh SOURCE-FOLDER BUILD-FOLDER LIBRARY-FOLDER-IN-THE-PREFIX
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/with a blank"
libraries="$prefix/$3"
unset VESK_HOME VCSCFG
export VCSID=ann

cmake --install "$2" --prefix "$prefix" >/dev/null
for name in veskapi srcgate postgate mapigate huepick; do
    readelf -d "$libraries/lib$name.so" | grep -q "SONAME.*lib$name[.]so[.][0-9]"
    test -f "$prefix/include/$name.h"
done
cp "$1"/examples/{tour.c,minimal.c,host.py} "$scratch"
cd "$scratch"

in_empty_folder() (cd "$(mktemp -d -p "$scratch")" && "$@")

cat >CMakeLists.txt <<'END'
cmake_minimum_required(VERSION 3.25)
project(Host C)
find_package(Vesk 5 REQUIRED)
add_executable(tour tour.c)
target_link_libraries(tour Vesk::veskapi)
END
cmake -B build -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build build
in_empty_folder "$scratch/build/tour"

export LD_LIBRARY_PATH=$libraries
PKG_CONFIG_PATH=$libraries/pkgconfig pkg-config --cflags --libs veskapi | xargs cc -o minimal minimal.c
test "$(in_empty_folder sh -c '../minimal && cat hello.txt')" = "Hello, history."
test "$(in_empty_folder python3 ../host.py)" = "Revision 1.1 says: Hello, history."
