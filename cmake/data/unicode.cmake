# The width rules and the emoji data, from Debian's unicode-data.

set(UNICODE_DIR /usr/share/unicode)

tavolex_generate(OUTPUTS Unicode.ini
    COMMAND python3 ${TOOLS_DIR}/unicode_widths.py ${UNICODE_DIR} Unicode.ini
    DEPENDS ${TOOLS_DIR}/unicode_widths.py ${UNICODE_DIR}/EastAsianWidth.txt)

foreach(name emoji-data.txt emoji-sequences.txt)
    tavolex_generate(OUTPUTS Emoji/${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${UNICODE_DIR}/emoji/${name} Emoji/${name}
        DEPENDS ${UNICODE_DIR}/emoji/${name})
endforeach()
