#include "docstore/recovery/purge.h"

#include "docstore/settings/folders.h"
#include "docstore/settings/ini.h"
#include "support/editor_test.h"

#include <filesystem>

namespace {

using AutosavePurge = EditorTest;

TEST_F(AutosavePurge, DeletesOnlyOldCopies) {
    const std::tuple<std::wstring_view, int, bool> files[] = {{L"LastAutoSave\\new.txt", 2, true},
                                                              {L"LastAutoSave\\old.txt", 4, false},
                                                              {L"LastAutoSave\\run\\old.txt", 400, false},
                                                              {L"elsewhere.txt", 400, true}};
    for (const auto& [name, days, stays] : files) {
        const std::filesystem::path file = user_path(name);
        write_file(file.native(), "text");
        last_write_time(file, last_write_time(file) - std::chrono::days(days));
    }
    ini_write_int({L"SET", L"LastAutoSave"}, 3);
    purge_old_autosaves();
    for (const auto& [name, days, stays] : files)
        EXPECT_EQ(path_exists(user_path(name)), stays) << printable(name);
}

} // namespace
