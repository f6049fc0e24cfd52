# cmark, SQLite, htmlcxx and GoogleTest, cross-built from Debian's sources.
# Their headers are <cmark.h>, <sqlite3.h>, <htmlcxx/html/ParserDom.h>, <gtest/gtest.h> and <gmock/gmock.h>.
tavolex_cached(THIRD_PARTY_DIR third-party
    INPUTS ${CMAKE_CURRENT_LIST_DIR}/third_party/build.sh ${CMAKE_TOOLCHAIN_FILE}
    COMMAND bash build.sh)

link_directories(${THIRD_PARTY_DIR}/lib)
install(DIRECTORY ${THIRD_PARTY_DIR}/Licences DESTINATION . COMPONENT Programs)
foreach(package mingw-w64-common unicode-data)
    install(FILES /usr/share/doc/${package}/copyright DESTINATION Licences RENAME ${package}.txt COMPONENT Programs
        OPTIONAL)
endforeach()
