# Compiler and linker options, and what keeps rebuilding quick. There are two build types: Release ships, and Checked,
# which the tests use, stops at a bad index or undefined behaviour.

set(COMPILE_FLAGS -std=c++20 -Wall -Wextra -Werror -Wno-missing-field-initializers
    -DUNICODE -D_UNICODE -DNOMINMAX -DWIN32_LEAN_AND_MEAN -D_WIN32_WINNT=0x0A00 -DCMARK_STATIC_DEFINE
    -isystem${THIRD_PARTY_DIR}/include -fstack-protector-strong -pipe)

# std::wregex recurses for each character, so a long line needs this much stack.
add_link_options(-municode -static -fstack-protector-strong -Wl,--stack,67108864)

set(CMAKE_CXX_FLAGS_RELEASE "")
if(CMAKE_BUILD_TYPE STREQUAL Release)
    # With optimisation, GCC 12 takes every std::wstring made from L"" for a read out of bounds.
    list(APPEND COMPILE_FLAGS -O2 -DNDEBUG -Wno-array-bounds -Wno-stringop-overread)
else()
    # -Og compiles as fast as -O0 and leaves the linker a third of the work, but misjudges what is initialised.
    list(APPEND COMPILE_FLAGS -Og -g1 -Wno-maybe-uninitialized -Wa,-mbig-obj
        -D_GLIBCXX_ASSERTIONS -fsanitize=undefined -fsanitize-undefined-trap-on-error)
    # lld links in a fraction of GNU ld's time.
    add_link_options(-B${CMAKE_CURRENT_LIST_DIR}/lld -fno-use-linker-plugin)
endif()
add_compile_options(${COMPILE_FLAGS})

# With paths made relative and the precompiled headers in the cache, all checkouts share their objects.
set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_DIR=${TAVOLEX_CACHE}/ccache CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
    CCACHE_DEPEND=1 CCACHE_NOHASHDIR=1 CCACHE_PCH_EXTSUM=1
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime,locale ccache)

# Gives `target` the precompiled form of cmake/precompiled/`header`.
function(tavolex_precompile target header)
    file(GLOB headers ${PROJECT_SOURCE_DIR}/cmake/precompiled/*.h)
    tavolex_cached(folder precompiled-${header} INPUTS ${headers}
        COMMAND ${CMAKE_CXX_COMPILER} ${COMPILE_FLAGS} -x c++-header ${header} -o ${header}.gch)
    # ccache reads this short file in place of the very large one.
    file(CONFIGURE OUTPUT ${folder}/${header}.gch.sum CONTENT ${folder})
    target_compile_options(${target} PRIVATE -Winvalid-pch -fpch-preprocess "SHELL:-include \"${folder}/${header}\"")
endfunction()
