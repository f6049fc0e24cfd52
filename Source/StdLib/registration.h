// Tables whose rows live beside their handlers. A file lists its rows and registers the list:
//
//     constexpr CommandEntry kLineCommands[] = {{L"join", cmd_join, kChangesDocument}};
//     const Registration kCommandsRegistered(kLineCommands);
//
// Start-up then gathers the rows of all files, so a new command, variable or option touches one file.
#pragma once

#include <cstddef>
#include <vector>

// Every row registered for this table. The order of the files is the linker's: rely on none.
template <class Row>
std::vector<Row>& registered_rows() {
    static std::vector<Row> rows;
    return rows;
}

struct Registration {
    template <class Row, std::size_t Count>
    explicit Registration(const Row (&rows)[Count]) {
        for (const Row& row : rows)
            registered_rows<Row>().push_back(row);
    }
};
