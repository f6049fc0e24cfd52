#include "macro/keys/key_table.h"
#include "support/editor_test.h"

namespace {

TEST(KeyTable, EveryKeyHasACodeAndANameOfItsOwn) {
    for (KeyDefEntry& key : gKeyTable) {
        EXPECT_EQ(find_key_by_code(key.code), &key) << printable(key.name);
        EXPECT_EQ(find_key_by_name(key.name), &key) << printable(key.name);
    }
    EXPECT_EQ(find_key_by_name(L"Mouse-LDR"), find_key_by_code(kMouseLeftDragEnd));
    EXPECT_EQ(find_key_by_code(kKeyUserBreak), nullptr);
}

TEST(KeyTable, EveryPrintableCharacterTypesItself) {
    for (wchar_t character = L' '; character <= L'~'; ++character) {
        const KeyDefEntry* key = find_key_by_code(character);
        ASSERT_NE(key, nullptr);
        const std::wstring plain{L'\'', character, L'\''};
        EXPECT_TRUE(key->text.view().ends_with(character == L'\'' ? L"\"'\"" : character == L'\\' ? L"'\\\\'" : plain));
    }
}

} // namespace
