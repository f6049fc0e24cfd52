#include "macro/keys/translate.h"

#include "support/editor_test.h"

namespace {

constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kCtrl{.ctrl = true};
constexpr Modifiers kAlt{.alt = true};
constexpr Modifiers kWindows{.windows = true};
constexpr Modifiers kShiftCtrl{.shift = true, .ctrl = true};
constexpr Modifiers kCtrlAlt{.ctrl = true, .alt = true};

struct Stroke {
    std::string_view name; // empty when it gives no key
    int keyOrCharacter;
    std::uint16_t flags; // 0x100 is the extended bit
    Modifiers held = {};
};

void check(auto translate, std::initializer_list<Stroke> strokes) {
    for (const Stroke& stroke : strokes) {
        const KeyCode key = translate(stroke.keyOrCharacter, {stroke.flags}, stroke.held);
        const KeyDefEntry* entry = find_key_by_code(key);
        const std::string name = entry ? printable(entry->name) : key == kNoKey ? "" : std::to_string(key);
        EXPECT_EQ(name, stroke.name) << std::hex << stroke.keyOrCharacter << " with flags " << stroke.flags;
    }
}

TEST(KeyTranslation, NamesKeysThatGiveNoCharacter) {
    // clang-format off
    check(translate_key_down, {
        {"f1", VK_F1, 0x3B}, {"s-f1", VK_F1, 0x3B, kShiftCtrl}, {"c-f9", VK_F9, 0x43, kCtrl},
        {"f11", VK_F11, 0x57}, {"s-f12", VK_F12, 0x58, kShift}, {"c-f12", VK_F12, 0x58, kCtrl},
        {"up", VK_UP, 0x148}, {"up", VK_UP, 0x148, kShift}, {"c-home", VK_HOME, 0x147, kCtrl},
        {"a-del", VK_DELETE, 0x153, kCtrlAlt}, {"p-up", VK_UP, 0x48}, {"sp-end", VK_END, 0x4F, kShiftCtrl},
        {"c-pad5", VK_CLEAR, 0x4C, kCtrl}, {"", VK_NUMPAD8, 0x48}, {"", VK_DECIMAL, 0x53},
        {"", VK_MULTIPLY, 0x37}, {"cp-star", VK_MULTIPLY, 0x37, kCtrl}, {"ap-minus", VK_SUBTRACT, 0x4A, kCtrlAlt},
        {"cp-plus", VK_ADD, 0x4E, kCtrl}, {"cp-slash", VK_DIVIDE, 0x135, kCtrl}, {"c-slash", VK_OEM_2, 0x35, kCtrl},
        {"", 'A', 0x1E}, {"", 'A', 0x1E, kCtrl}, {"a-a", 'A', 0x1E, kCtrlAlt}, {"c-v", 'V', 0x2F, kCtrlAlt},
        {"a-z", VK_PROCESSKEY, 0x2C, kCtrlAlt}, {"c-0", VK_PROCESSKEY, 0x0B, kCtrlAlt},
        {"", VK_PROCESSKEY, 0x2C, kCtrl}, {"c-7", '7', 0x08, kCtrl}, {"c-minus", VK_OEM_MINUS, 0x0C, kCtrl},
        {"c-tab", VK_TAB, 0x0F, kCtrl}, {"", VK_OEM_4, 0x1A, kCtrl}, {"c-lbracket", VK_OEM_4, 0x1A, kCtrlAlt},
        {"pause", VK_PAUSE, 0x45}, {"numlock", VK_NUMLOCK, 0x145}, {"capslock", VK_CAPITAL, 0x3A},
        {"scrolllock", VK_SCROLL, 0x46}, {"65535", VK_CANCEL, 0x146, kCtrl}, {"65535", VK_PAUSE, 0x45, kCtrl},
        {"w-e", 'E', 0x12, kWindows}, {"w-enter", VK_RETURN, 0x1C, kWindows}, {"wp-enter", VK_RETURN, 0x11C, kWindows},
        {"", VK_RWIN, 0x15C, kWindows}, {"", VK_CONTROL, 0x1D, kCtrl},
    });
    check(translate_sys_key_down, {
        {"f10", VK_F10, 0x44}, {"s-f10", VK_F10, 0x44, kShift}, {"c-f10", VK_F10, 0x44, kCtrl},
        {"a-f10", VK_F10, 0x44, kShiftCtrl}, {"a-f1", VK_F1, 0x3B, kAlt}, {"a-f12", VK_F12, 0x58, kAlt},
        {"a-left", VK_LEFT, 0x14B, kAlt}, {"", VK_NUMPAD4, 0x4B, kAlt}, {"a-z", 'Z', 0x2C, kAlt},
        {"a-0", '0', 0x0B, kAlt}, {"a-9", '9', 0x0A, kAlt}, {"a-enter", VK_RETURN, 0x1C, kAlt},
        {"ap-enter", VK_RETURN, 0x11C, kAlt}, {"a-slash", VK_OEM_2, 0x35, kAlt}, {"ap-slash", VK_DIVIDE, 0x135, kAlt},
        {"a-backspace", VK_BACK, 0x0E, kAlt}, {"a-space", VK_SPACE, 0x39, kAlt}, {"", VK_MENU, 0x38, kAlt},
        {"w-f10", VK_F10, 0x44, kWindows},
    });
    // clang-format on
}

TEST(KeyTranslation, TellsTheKeysBehindCharactersApart) {
    // clang-format off
    check(translate_char, {
        {"a", 'a', 0x1E}, {"s-a", 'A', 0x1E, kShift}, {"c-a", 1, 0x1E, kCtrl}, {"c-v", 0x16, 0, kCtrl},
        {"s-8", '*', 0x09, kShift}, {"p-star", '*', 0x37}, {"p-minus", '-', 0x4A}, {"p-plus", '+', 0x4E},
        {"slash", '/', 0x35}, {"p-slash", '/', 0x135}, {"8", '8', 0x48},
        {"enter", '\r', 0x1C}, {"p-enter", '\r', 0x11C}, {"c-m", '\r', 0x32, kCtrl}, {"cp-enter", '\n', 0x11C, kCtrl},
        {"tab", '\t', 0x0F}, {"s-tab", '\t', 0x0F, kShift}, {"c-backspace", 0x7F, 0x0E, kCtrl},
        {"c-backspace", '\b', 0x0E, kCtrl}, {"backspace", '\b', 0x0E}, {"c-h", '\b', 0x23, kCtrl},
        {"esc", 0x1B, 0}, {"enter", '\r', 0}, {"233", 0xE9, 0x03}, {"13", '\r', 0xC038},
        {"backslash", '\\', 0x56}, // the extra key of European keyboards
    });
    // clang-format on
}

} // namespace
