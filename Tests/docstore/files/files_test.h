// What the tests of loading, saving and closing share.
#pragma once

#include "StdLib/path.h"
#include "StdLib/scope.h"
#include "StdLib/text.h"
#include "docstore/files/file_names.h"
#include "docstore/files/file_options.h"
#include "docstore/files/open.h"
#include "docstore/model/line_store.h"
#include "docstore/model/lines.h"
#include "macro/services.h"
#include "support/editor_test.h"

// One sentence, as iconv writes it.
constexpr std::wstring_view kSentence = L"我們的中文，是一個大家都有的字。";
constexpr std::string_view kSentenceBig5 = "\xa7\xda\xad\xcc\xaa\xba\xa4\xa4\xa4\xe5\xa1\x41\xac\x4f\xa4\x40"
                                           "\xad\xd3\xa4\x6a\xae\x61\xb3\xa3\xa6\xb3\xaa\xba\xa6\x72\xa1\x43";

class FilesTest : public EditorTest {
protected:
    static void define(std::wstring_view name, std::wstring_view body) { store_definition(name, MacroText(body)); }

    static std::wstring current_name() { return std::wstring(file_name_of(gCurrentDocument->fileName)); }

    // Applies one option of `set` through its row.
    static void set_option(std::wstring_view name, std::wstring_view text) {
        const CommandArgs args;
        const Switch word = text == L"ON" ? Switch::On : text == L"OFF" ? Switch::Off : Switch::Other;
        const auto& rows = registered_rows<OptionAction>();
        const auto row = std::ranges::find(rows, name, &OptionAction::name);
        ASSERT_NE(row, rows.end());
        if (bool* const* flag = std::get_if<bool*>(&row->apply))
            **flag = word != Switch::Off;
        else if (int* const* stored = std::get_if<int*>(&row->apply))
            **stored = word == Switch::On ? 1 : word == Switch::Off ? 0 : -1;
        else
            std::get<void (*)(const OptionValue&)>(row->apply)({text, args, word, 0});
    }

    // Opens a file with these bytes.
    void open(std::wstring_view name, std::string_view bytes) {
        write_file(name, bytes);
        ASSERT_NE(open_document(name), nullptr);
    }

    // As another program holds a file that it lets nobody else use.
    KernelHandle lock(std::wstring_view name, DWORD share = 0) {
        return KernelHandle(CreateFileW(path(name).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
    }
};
