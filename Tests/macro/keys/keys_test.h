// What the tests of keys and of the command line share.
#pragma once

#include "StdLib/scope.h"
#include "macro/builtins/sound.h"
#include "macro/keys/dispatch.h"
#include "macro/keys/key_queue.h"
#include "support/editor_test.h"

class KeysTest : public EditorTest {
protected:
    KeysTest() {
        beeps = 0;
        run(L"[def OnType=[null]][def ResetIfQuickHighLight=[null]][insert mode][set sound on]");
        // Unlike other variables, this one outlasts the key that set it.
        run(L"[def say=[%@said='%@said%*;']][%@said='']");
    }

    static void press(std::initializer_list<std::wstring_view> keyNames) {
        for (const std::wstring_view name : keyNames)
            press_code(find_key_by_name(name)->code);
    }

    static void type(std::wstring_view characters) {
        for (const wchar_t character : characters)
            press_code(character);
    }

    static void press_code(KeyCode key) {
        queue_key(key);
        run_queued_keys();
    }

    static inline int beeps = 0;

private:
    static BOOL WINAPI count_beep(LPCWSTR, HMODULE, DWORD) { return ++beeps; }

    const ScopedValue<decltype(&PlaySoundW)> silent_{gPlaySoundCall, count_beep};
};
