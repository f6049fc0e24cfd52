#!/bin/bash
# Fills the current folder with include/, lib/ and Licences/ for the third-party libraries.
set -euo pipefail

prefix=$PWD
target=x86_64-w64-mingw32

# Source packages are fetched with a private copy of the machine's Debian sources, which needs no root.
fetch_sources() {
    mkdir -p apt/sources apt/lists/partial
    apt-get indextargets --no-release-info --format 'deb-src $(REPO_URI) $(RELEASE) main' \
        'Created-By: Packages' 'Component: main' | grep -E ' bookworm(-security|-updates)? ' | sort -u >apt/sources.list
    local options=(-o "Dir::Etc::sourcelist=$PWD/apt/sources.list" -o "Dir::Etc::sourceparts=$PWD/apt/sources"
        -o "Dir::State::lists=$PWD/apt/lists" -o "Dir::Cache=$PWD/apt")
    apt-get "${options[@]}" update
    apt-get "${options[@]}" source cmark htmlcxx sqlite3
}

# build_with_cmake SOURCE OPTION…
build_with_cmake() {
    local folder=build-${1##*/}
    cmake -S "$@" -B "$folder" -G Ninja --toolchain "$prefix/mingw.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix"
    ninja -C "$folder" install
}

build_googletest() {
    build_with_cmake /usr/src/googletest -DCMAKE_CXX_STANDARD=20
}

build_cmark() {
    build_with_cmake cmark-*/ -DCMARK_SHARED=OFF -DCMARK_TESTS=OFF
    cp cmark-*/COPYING "$prefix/Licences/cmark.txt"
}

build_htmlcxx() {
    cd htmlcxx-*/
    $target-g++-posix -std=c++14 -O2 -w -c html/{Node,ParserDom,ParserSax,utils}.cc
    $target-ar rcs "$prefix/lib/libhtmlcxx.a" ./*.o
    install -D -m 644 -t "$prefix/include/htmlcxx/html" html/*.h html/*.tcc
    cat debian/copyright /usr/share/common-licenses/LGPL-2 >"$prefix/Licences/htmlcxx.txt"
}

build_sqlite() {
    cd sqlite3-*/
    ./configure --disable-tcl
    make sqlite3.c
    $target-gcc-posix -O1 -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c
    $target-ar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
    cp sqlite3.h "$prefix/include"
    cp debian/copyright "$prefix/Licences/SQLite.txt"
}

mkdir -p include lib Licences work
cd work
fetch_sources
jobs=()
for library in googletest cmark htmlcxx sqlite; do
    "build_$library" &
    jobs+=($!)
done
for job in "${jobs[@]}"; do wait "$job"; done
cd ..
rm -rf work
