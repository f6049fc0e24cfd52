# The dBASE tables and indexes that the tests of `loaddbf` read, made and checked by Debian's DBD::XBase.

set(dbase_fixtures ${PROJECT_SOURCE_DIR}/Tests/docstore/files/dbase_fixtures.pl)
tavolex_add_rule(TEST_FILES ${PROGRAM_DIR}/dbase
    OUTPUTS t.dbf t.ndx t.ntx cycle.ndx cycle.ntx expected.txt
    COMMAND perl ${dbase_fixtures}
    DEPENDS ${dbase_fixtures})
