#include "macro/keys/keyboard.h"

#include "docstore/settings/notices.h"
#include "macro/keys/keys_test.h"
#include "screen/app/main_window.h"

namespace {

class Keyboard : public KeysTest {
protected:
    ~Keyboard() override {
        for (MSG message; PeekMessageW(&message, gMainWindow, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE);) {
        }
        hold({});
    }

    static void send(UINT message, int key, int flags = 0) {
        EXPECT_TRUE(on_keyboard_message(message, key, MAKELPARAM(1, flags)));
    }

    static void post(UINT message, int key, int flags = 0) {
        PostMessageW(gMainWindow, message, key, MAKELPARAM(1, flags));
    }

    static void hold(std::initializer_list<int> virtualKeys) {
        std::array<BYTE, 256> keys{};
        for (const int virtualKey : virtualKeys)
            keys[virtualKey] = 0x80;
        SetKeyboardState(keys.data());
    }

    static void tap(int virtualKey, int times) {
        for (int n = 0; n < times; ++n)
            send(virtualKey == VK_MENU ? WM_SYSKEYUP : WM_KEYUP, virtualKey);
    }
};

TEST_F(Keyboard, TypesCharactersWhoseNumbersAreAlsoKeyCodes) {
    set_text(L"end");
    for (const wchar_t unit : std::wstring_view(L"\u5310！😀"))
        send(WM_CHAR, unit);
    EXPECT_EQ(value(L"%LastChar"), L"😀");
    send(WM_IME_CHAR, kKeyUp);
    EXPECT_EQ(text(), L"\u5310！😀\u4810end");
    EXPECT_EQ(value(L"%LastKey"), L"null");
}

TEST_F(Keyboard, DropsOnlyTheCharacterOfAKeyThatHasRun) {
    run(L"[def c-v='V'][def w-e='W'][def esc='E']");
    hold({VK_CONTROL});
    send(WM_KEYDOWN, 'V', 0x2F);
    send(WM_CHAR, 0x16, 0x2F);
    hold({VK_RWIN});
    send(WM_KEYDOWN, 'E', 0x12);
    send(WM_CHAR, 'e', 0x12);
    hold({});
    send(WM_CHAR, 'x');
    send(WM_KEYDOWN, VK_PROCESSKEY, 0x148);
    for (int n = 0; n < 3; ++n)
        send(WM_CHAR, 0x1B);
    EXPECT_EQ(text(), L"VWxEE");
}

TEST_F(Keyboard, MakesKeysOfDoubleTapsAndOfTheMenuKeysRelease) {
    run(L"[def ctrl-2='C'][def shift-2='S'][def alt-2='A'][def apps='M']");
    tap(VK_CONTROL, 3);
    tap(VK_MENU, 3);
    for (const int virtualKey : {VK_SHIFT, int{'X'}, VK_SHIFT, VK_CONTROL, VK_APPS})
        tap(virtualKey, 1);
    hold({VK_SHIFT});
    tap(VK_CONTROL, 2);
    hold({});
    tap(VK_SHIFT, 2);
    send(WM_KEYDOWN, VK_APPS, 0x15D);
    tap(VK_APPS, 1);
    send(WM_KEYDOWN, VK_APPS, 0x15D);
    tap(VK_CONTROL, 1);
    // The focus goes away and comes back: the menu key is no longer down, but the tap is still the first of two.
    forget_held_keys();
    tap(VK_CONTROL, 1);
    tap(VK_APPS, 1);
    EXPECT_EQ(text(), L"CCASMC");
}

TEST_F(Keyboard, KeysTypedWhileACommandIsBusyAllRunAfterItInOrder) {
    run(L"[def f5=[delay 1]'<']");
    const std::wstring typed = L"fast 打字 typing";
    for (const wchar_t unit : typed)
        post(WM_CHAR, unit);
    send(WM_KEYDOWN, VK_F5, 0x3F);
    EXPECT_EQ(text(), L"<" + typed);
}

TEST_F(Keyboard, BreakEndsAnEndlessRepetitionAndDropsWhatWasTypedAhead) {
    run(L"[def f5=[null]]");
    execute_menu_macro(MacroText(L"[repeat key *]"));
    post(WM_CHAR, 'a');
    post(WM_KEYDOWN, VK_CANCEL, 0x146);
    press({L"f5"});
    EXPECT_EQ(status_text(), get_message_text(L"Process/UserBreak"));
    type(L"b");
    EXPECT_EQ(text(), L"b");
}

TEST_F(Keyboard, AReaderGetsStuffedKeysFirstAndLeavesCharactersToBeTyped) {
    post(WM_CHAR, L'中');
    post(WM_CHAR, 'a');
    stuff_key(kKeyEsc);
    stuff_key(kKeyEnter);
    EXPECT_EQ(next_input_key(KeyWait::Yes), kKeyEsc);
    EXPECT_EQ(next_input_key(KeyWait::Yes), kKeyEnter);
    EXPECT_EQ(next_input_key(KeyWait::Yes), L'a');
    EXPECT_EQ(next_input_key(KeyWait::No), kNoKey);
    EXPECT_EQ(value(L"%PrevKey") + value(L"%LastKey"), L"entera");
    EXPECT_EQ(text(), L"");
    type(L"b");
    EXPECT_EQ(text(), L"中b");

    PostQuitMessage(0);
    EXPECT_EQ(next_input_key(KeyWait::Yes), kNoKey);
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Keyboard, DoubleStrikeTakesOnlyASecondPressOfTheSameKey) {
    run(L"[def f5='%DoubleStrike']");
    const auto strike = [](int nextKey, int nextFlags) {
        post(WM_KEYDOWN, nextKey, nextFlags);
        send(WM_KEYDOWN, VK_F5, 0x3F);
        MSG left;
        return PeekMessageW(&left, gMainWindow, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
    };
    EXPECT_FALSE(strike(VK_F5, 0x3F));
    EXPECT_TRUE(strike(VK_F5, 0x3F | KF_REPEAT));
    EXPECT_TRUE(strike(VK_F6, 0x40));
    EXPECT_EQ(text(), L"100");
}

TEST_F(Keyboard, OptionsSwitchTheLockKeys) {
    run(L"[set capslock on][set numlock on][set numlock off][set scrolllock yes]'%CapsLock%NumLock%ScrollLock'");
    EXPECT_EQ(text(), L"101");
}

} // namespace
