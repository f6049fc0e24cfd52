#include "StdLib/path.h"

#include <gtest/gtest.h>

TEST(Path, ComesApart) {
    const struct {
        std::wstring_view path, folder, name, stem, extension;
    } cases[] = {
        {L"C:\\notes\\a.b.txt", L"C:\\notes", L"a.b.txt", L"a.b", L"txt"},
        {L"C:\\v1.0/readme", L"C:\\v1.0", L"readme", L"readme", L""},
        {L"C:\\a.txt", L"C:\\", L"a.txt", L"a", L"txt"},
        {L"C:a.", L"C:", L"a.", L"a", L""},
        {L"\\\\host\\share\\", L"\\\\host\\share", L"", L"", L""},
        {L"x\\a", L"x", L"a", L"a", L""},
        {L"", L"", L"", L"", L""},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(std::wstring(expected.path));
        EXPECT_EQ(folder_of(expected.path), expected.folder);
        EXPECT_EQ(file_name_of(expected.path), expected.name);
        EXPECT_EQ(stem_of(expected.path), expected.stem);
        EXPECT_EQ(extension_of(expected.path), expected.extension);
    }
}

TEST(Path, GoesTogether) {
    EXPECT_EQ(join_path(L"C:\\", L"\\a"), L"C:\\a");
    EXPECT_EQ(join_path(L"C:\\x", L"a"), L"C:\\x\\a");
    EXPECT_EQ(join_path(L"", L"a"), L"a");
    EXPECT_EQ(without_trailing_backslash(L"C:\\x\\\\"), L"C:\\x");
    EXPECT_EQ(without_trailing_backslash(L"C:\\"), L"C:\\"); // the root, where folder_of ends too
    EXPECT_EQ(with_extension(L"C:\\v1.0\\a", L"bak"), L"C:\\v1.0\\a.bak");
    EXPECT_EQ(with_extension(L"a.b.txt", L"bak"), L"a.b.bak");
}

TEST(Path, ResolvesAtAnyLength) {
    const std::wstring longName(400, L'n');
    EXPECT_EQ(full_path(L"x\\..\\" + longName), join_path(current_folder(), longName));
}
