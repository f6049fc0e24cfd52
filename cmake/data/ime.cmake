# The input codes that `immdic` shows, from Debian's unicode-data and ibus-table-array30.

set(ARRAY30_TABLE /usr/share/ibus-table/tables/array30.db)

tavolex_generate(OUTPUTS ime.dbl
    COMMAND python3 ${TOOLS_DIR}/make_ime_db.py /usr/share/unicode ${ARRAY30_TABLE} ime.dbl
    DEPENDS ${TOOLS_DIR}/make_ime_db.py /usr/share/unicode/Unihan_DictionaryLikeData.txt.bz2
        /usr/share/unicode/Unihan_Readings.txt.bz2 ${ARRAY30_TABLE})

# The array codes' terms travel with them.
install(FILES /usr/share/doc/ibus-table-array30/copyright DESTINATION Licences RENAME ibus-table-array30.txt
    COMPONENT Programs OPTIONAL)
