// Reading a dBASE table and its dBASE (.NDX) or Clipper (.NTX) index into a plain text report, for `loaddbf`.
// Every length, offset and record number in these files is checked against the file before it is used, and each
// index page is visited once, so a damaged file gives a message and never a crash or a loop.
#pragma once

#include "StdLib/file.h"
#include "docstore/settings/messages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DbfField {
    std::string name; // bytes, as the table holds them
    char type = ' ';
    int length = 0;
    int decimals = 0;
    int offset = 0;      // within the record, after the deletion mark
    int columnWidth = 0; // in the report
};

struct DbfTable {
    int year = 0; // of the last update
    int month = 0;
    int day = 0;
    std::int32_t recordCount = 0; // that the header claims
    int headerLength = 0;
    int recordLength = 0;
    std::vector<DbfField> fields;
    std::int64_t wholeRecords = 0; // that the file holds
};

enum class DbfIndexKind { None, Dbase, Clipper };

struct DbfIndex {
    DbfIndexKind kind = DbfIndexKind::None;
    std::string keyName;   // upper case
    std::int64_t root = 0; // a block number (.NDX) or a byte offset (.NTX)
    int entryLength = 0;   // .NDX
};

// By the name: one holding ".NDX" or ".NTX" in any case; any other is no index.
DbfIndexKind index_kind_of(std::wstring_view name);

// Empty, with the reason in `problem`, when the header is cut or its lengths do not fit together.
std::optional<DbfTable> read_dbf_table(InputFile& file, MessageKey& problem);

// Empty when the header cannot be read whole.
std::optional<DbfIndex> read_dbf_index(InputFile& file, DbfIndexKind kind);

// What the report needs of a run: its name for the table and the index, as ANSI bytes.
struct DbfReportNames {
    std::string table;
    std::string index;
};

struct DbfReport {
    std::string text;   // LF line ends, ANSI bytes; the record bytes as they stand
    MessageKey problem; // empty, or why some records are missing from it
};

// The header, the heading and one line per record, in the order of the index when there is one. `progress` is
// told the percentage now and then on a long table.
DbfReport dbf_report(InputFile& table, const DbfTable& header, InputFile* indexFile, const DbfIndex& index,
                     const DbfReportNames& names, void (*progress)(int percent));

// One line per field of the record (1-based). Empty when there is no such record.
std::optional<std::string> dbf_record_report(InputFile& table, const DbfTable& header, std::int64_t recordNo);
