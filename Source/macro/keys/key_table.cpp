#include "macro/keys/key_table.h"

#include "StdLib/text.h"

#include <algorithm>
#include <unordered_map>

namespace {

struct KeyName {
    KeyCode code;
    std::wstring_view name;
};

// clang-format off
constexpr KeyName kKeyNames[] = {
    // The keypad
    {0x4800, L"p-up"},         {0x5000, L"p-down"},       {0x4B00, L"p-left"},       {0x4D00, L"p-right"},
    {0x4900, L"p-pgup"},       {0x5100, L"p-pgdn"},       {0x4700, L"p-home"},       {0x4F00, L"p-end"},
    {0x5200, L"p-ins"},        {0x5300, L"p-del"},        {0x4C00, L"pad5"},         {0xE02F, L"p-slash"},
    {0x372A, L"p-star"},       {0x4A2D, L"p-minus"},      {0x4E2B, L"p-plus"},       {0xE00D, L"p-enter"},
    // Moving and editing
    {0x4810, L"up"},           {0x5010, L"down"},         {0x4B10, L"left"},         {0x4D10, L"right"},
    {0x4910, L"pgup"},         {0x5110, L"pgdn"},         {0x4710, L"home"},         {0x4F10, L"end"},
    {0x5210, L"ins"},          {0x5310, L"del"},          {0x0E08, L"backspace"},    {0x011B, L"esc"},
    {0x1C0D, L"enter"},        {0x0F09, L"tab"},          {0x0F00, L"s-tab"},        {0x9400, L"c-tab"},
    {0xA500, L"a-tab"},        {0x4811, L"c-up"},         {0x5011, L"c-down"},       {0x4B11, L"c-left"},
    {0x4D11, L"c-right"},      {0x4711, L"c-home"},       {0x4F11, L"c-end"},        {0x4911, L"c-pgup"},
    {0x5111, L"c-pgdn"},       {0x5211, L"c-ins"},        {0x5311, L"c-del"},        {0x0E7F, L"c-backspace"},
    {0x2B1C, L"c-backslash"},  {0x1C0A, L"c-enter"},      {0x7200, L"c-ptrsc"},      {0x0CBD, L"c-minus"},
    {0x1B1D, L"c-rbracket"},   {0x1A1B, L"c-lbracket"},
    // Printable characters
    {0x0031, L"1"},            {0x0032, L"2"},            {0x0033, L"3"},            {0x0034, L"4"},
    {0x0035, L"5"},            {0x0036, L"6"},            {0x0037, L"7"},            {0x0038, L"8"},
    {0x0039, L"9"},            {0x0030, L"0"},            {0x0061, L"a"},            {0x0062, L"b"},
    {0x0063, L"c"},            {0x0064, L"d"},            {0x0065, L"e"},            {0x0066, L"f"},
    {0x0067, L"g"},            {0x0068, L"h"},            {0x0069, L"i"},            {0x006A, L"j"},
    {0x006B, L"k"},            {0x006C, L"l"},            {0x006D, L"m"},            {0x006E, L"n"},
    {0x006F, L"o"},            {0x0070, L"p"},            {0x0071, L"q"},            {0x0072, L"r"},
    {0x0073, L"s"},            {0x0074, L"t"},            {0x0075, L"u"},            {0x0076, L"v"},
    {0x0077, L"w"},            {0x0078, L"x"},            {0x0079, L"y"},            {0x007A, L"z"},
    {0x0041, L"s-a"},          {0x0042, L"s-b"},          {0x0043, L"s-c"},          {0x0044, L"s-d"},
    {0x0045, L"s-e"},          {0x0046, L"s-f"},          {0x0047, L"s-g"},          {0x0048, L"s-h"},
    {0x0049, L"s-i"},          {0x004A, L"s-j"},          {0x004B, L"s-k"},          {0x004C, L"s-l"},
    {0x004D, L"s-m"},          {0x004E, L"s-n"},          {0x004F, L"s-o"},          {0x0050, L"s-p"},
    {0x0051, L"s-q"},          {0x0052, L"s-r"},          {0x0053, L"s-s"},          {0x0054, L"s-t"},
    {0x0055, L"s-u"},          {0x0056, L"s-v"},          {0x0057, L"s-w"},          {0x0058, L"s-x"},
    {0x0059, L"s-y"},          {0x005A, L"s-z"},          {0x002D, L"minus"},        {0x003D, L"equals"},
    {0x005B, L"lbracket"},     {0x005D, L"rbracket"},     {0x003B, L"semi"},         {0x0027, L"quote"},
    {0x0060, L"backquote"},    {0x002C, L"comma"},        {0x002E, L"period"},       {0x002F, L"slash"},
    {0x005C, L"backslash"},    {0x0020, L"space"},        {0x005F, L"s-minus"},      {0x002B, L"s-equals"},
    {0x007B, L"s-lbracket"},   {0x007D, L"s-rbracket"},   {0x003A, L"s-semi"},       {0x0022, L"s-quote"},
    {0x007E, L"s-backquote"},  {0x003C, L"s-comma"},      {0x003E, L"s-period"},     {0x003F, L"s-slash"},
    {0x007C, L"s-backslash"},  {0x0029, L"s-0"},          {0x0021, L"s-1"},          {0x0040, L"s-2"},
    {0x0023, L"s-3"},          {0x0024, L"s-4"},          {0x0025, L"s-5"},          {0x005E, L"s-6"},
    {0x0026, L"s-7"},          {0x002A, L"s-8"},          {0x0028, L"s-9"},
    // Function keys, and letters with Alt or Ctrl
    {0x3B00, L"f1"},           {0x3C00, L"f2"},           {0x3D00, L"f3"},           {0x3E00, L"f4"},
    {0x3F00, L"f5"},           {0x4000, L"f6"},           {0x4100, L"f7"},           {0x4200, L"f8"},
    {0x4300, L"f9"},           {0x4400, L"f10"},          {0x8500, L"f11"},          {0x8600, L"f12"},
    {0x1D01, L"a-a"},          {0x1D02, L"a-b"},          {0x1D03, L"a-c"},          {0x1D04, L"a-d"},
    {0x1D05, L"a-e"},          {0x1D06, L"a-f"},          {0x1D07, L"a-g"},          {0x1D08, L"a-h"},
    {0x1D09, L"a-i"},          {0x1D0A, L"a-j"},          {0x1D0B, L"a-k"},          {0x1D0C, L"a-l"},
    {0x1D0D, L"a-m"},          {0x1D0E, L"a-n"},          {0x1D0F, L"a-o"},          {0x1D10, L"a-p"},
    {0x1D11, L"a-q"},          {0x1D12, L"a-r"},          {0x1D13, L"a-s"},          {0x1D14, L"a-t"},
    {0x1D15, L"a-u"},          {0x1D16, L"a-v"},          {0x1D17, L"a-w"},          {0x1D18, L"a-x"},
    {0x1D19, L"a-y"},          {0x1D1A, L"a-z"},          {0x1E01, L"c-a"},          {0x3002, L"c-b"},
    {0x2E03, L"c-c"},          {0x2004, L"c-d"},          {0x1205, L"c-e"},          {0x2106, L"c-f"},
    {0x2207, L"c-g"},          {0x2308, L"c-h"},          {0x1709, L"c-i"},          {0x240A, L"c-j"},
    {0x250B, L"c-k"},          {0x260C, L"c-l"},          {0x320D, L"c-m"},          {0x310E, L"c-n"},
    {0x180F, L"c-o"},          {0x1910, L"c-p"},          {0x1011, L"c-q"},          {0x1312, L"c-r"},
    {0x1F13, L"c-s"},          {0x1414, L"c-t"},          {0x1615, L"c-u"},          {0x2F16, L"c-v"},
    {0x1117, L"c-w"},          {0x2D18, L"c-x"},          {0x1519, L"c-y"},          {0x2C1A, L"c-z"},
    {0x5400, L"s-f1"},         {0x5500, L"s-f2"},         {0x5600, L"s-f3"},         {0x5700, L"s-f4"},
    {0x5800, L"s-f5"},         {0x5900, L"s-f6"},         {0x5A00, L"s-f7"},         {0x5B00, L"s-f8"},
    {0x5C00, L"s-f9"},         {0x5D00, L"s-f10"},        {0x8700, L"s-f11"},        {0x8800, L"s-f12"},
    {0x6800, L"a-f1"},         {0x6900, L"a-f2"},         {0x6A00, L"a-f3"},         {0x6B00, L"a-f4"},
    {0x6C00, L"a-f5"},         {0x6D00, L"a-f6"},         {0x6E00, L"a-f7"},         {0x6F00, L"a-f8"},
    {0x7000, L"a-f9"},         {0x7100, L"a-f10"},        {0x8B00, L"a-f11"},        {0x8C00, L"a-f12"},
    {0x5E00, L"c-f1"},         {0x5F00, L"c-f2"},         {0x6000, L"c-f3"},         {0x6100, L"c-f4"},
    {0x6200, L"c-f5"},         {0x6300, L"c-f6"},         {0x6400, L"c-f7"},         {0x6500, L"c-f8"},
    {0x6600, L"c-f9"},         {0x6700, L"c-f10"},        {0x8900, L"c-f11"},        {0x8A00, L"c-f12"},
    // Other keys with Alt, Ctrl or Shift
    {0x7900, L"a-1"},          {0x7A00, L"a-2"},          {0x7B00, L"a-3"},          {0x7C00, L"a-4"},
    {0x7D00, L"a-5"},          {0x7E00, L"a-6"},          {0x7F00, L"a-7"},          {0x8000, L"a-8"},
    {0x8100, L"a-9"},          {0x7800, L"a-0"},          {0x8200, L"a-minus"},      {0x8300, L"a-equals"},
    {0x4812, L"a-up"},         {0x5012, L"a-down"},       {0x4B12, L"a-left"},       {0x4D12, L"a-right"},
    {0x4712, L"a-home"},       {0x4F12, L"a-end"},        {0x4912, L"a-pgup"},       {0x5112, L"a-pgdn"},
    {0x5212, L"a-ins"},        {0x5312, L"a-del"},        {0x4802, L"cp-up"},        {0x5002, L"cp-down"},
    {0x4B02, L"cp-left"},      {0x4D02, L"cp-right"},     {0x4702, L"cp-home"},      {0x4F02, L"cp-end"},
    {0x4902, L"cp-pgup"},      {0x5102, L"cp-pgdn"},      {0x5202, L"cp-ins"},       {0x5302, L"cp-del"},
    {0x4C02, L"c-pad5"},       {0x4801, L"sp-up"},        {0x5001, L"sp-down"},      {0x4B01, L"sp-left"},
    {0x4D01, L"sp-right"},     {0x4701, L"sp-home"},      {0x4F01, L"sp-end"},       {0x4901, L"sp-pgup"},
    {0x5101, L"sp-pgdn"},      {0x5201, L"sp-ins"},       {0x5301, L"sp-del"},       {0x4C01, L"s-pad5"},
    {0x9500, L"cp-slash"},     {0x9600, L"cp-star"},      {0x8E00, L"cp-minus"},     {0x9000, L"cp-plus"},
    {0xE00A, L"cp-enter"},     {0xA400, L"ap-slash"},     {0x3700, L"ap-star"},      {0x4A00, L"ap-minus"},
    {0x4E00, L"ap-plus"},      {0xA600, L"ap-enter"},     {0x2900, L"a-backquote"},  {0x1A00, L"a-lbracket"},
    {0x1B00, L"a-rbracket"},   {0x2700, L"a-semi"},       {0x2800, L"a-quote"},      {0x3300, L"a-comma"},
    {0x3400, L"a-period"},     {0x3500, L"a-slash"},      {0x2B00, L"a-backslash"},  {0x0100, L"a-esc"},
    {0x1C00, L"a-enter"},      {0x0E00, L"a-backspace"},  {0x3901, L"a-space"},      {0x3900, L"c-space"},
    {0x7901, L"c-1"},          {0x7A01, L"c-2"},          {0x7B01, L"c-3"},          {0x7C01, L"c-4"},
    {0x7D01, L"c-5"},          {0x7E01, L"c-6"},          {0x7F01, L"c-7"},          {0x8001, L"c-8"},
    {0x8101, L"c-9"},          {0x7801, L"c-0"},          {0xFD0D, L"c-equal"},      {0xFD27, L"c-semi"},
    {0xFD28, L"c-quote"},      {0xFD29, L"c-backquote"},  {0xFD33, L"c-comma"},      {0xFD34, L"c-period"},
    {0xFD35, L"c-slash"},
    // The lock keys, and modifiers tapped twice
    {0xFD1D, L"pause"},        {0xFD3A, L"capslock"},     {0xFD45, L"numlock"},      {0xFD46, L"scrolllock"},
    {0xFD36, L"ctrl-2"},       {0xFD37, L"ctrl-l2"},      {0xFD38, L"ctrl-r2"},      {0xFD39, L"shift-2"},
    {0xFD40, L"shift-l2"},     {0xFD41, L"shift-r2"},     {0xFD42, L"alt-2"},        {0xFD43, L"alt-l2"},
    {0xFD44, L"alt-r2"},
    // With a Windows key: the low byte is the virtual key
    {0xFC31, L"w-1"},          {0xFC32, L"w-2"},          {0xFC33, L"w-3"},          {0xFC34, L"w-4"},
    {0xFC35, L"w-5"},          {0xFC36, L"w-6"},          {0xFC37, L"w-7"},          {0xFC38, L"w-8"},
    {0xFC39, L"w-9"},          {0xFC30, L"w-0"},          {0xFC41, L"w-a"},          {0xFC42, L"w-b"},
    {0xFC43, L"w-c"},          {0xFC44, L"w-d"},          {0xFC45, L"w-e"},          {0xFC46, L"w-f"},
    {0xFC47, L"w-g"},          {0xFC48, L"w-h"},          {0xFC49, L"w-i"},          {0xFC4A, L"w-j"},
    {0xFC4B, L"w-k"},          {0xFC4C, L"w-l"},          {0xFC4D, L"w-m"},          {0xFC4E, L"w-n"},
    {0xFC4F, L"w-o"},          {0xFC50, L"w-p"},          {0xFC51, L"w-q"},          {0xFC52, L"w-r"},
    {0xFC53, L"w-s"},          {0xFC54, L"w-t"},          {0xFC55, L"w-u"},          {0xFC56, L"w-v"},
    {0xFC57, L"w-w"},          {0xFC58, L"w-x"},          {0xFC59, L"w-y"},          {0xFC5A, L"w-z"},
    {0xFCBD, L"w-minus"},      {0xFCBB, L"w-equal"},      {0xFCC0, L"w-backquote"},  {0xFCDB, L"w-lbracket"},
    {0xFCDD, L"w-rbracket"},   {0xFCBA, L"w-semi"},       {0xFCDE, L"w-quote"},      {0xFCBC, L"w-comma"},
    {0xFCBE, L"w-period"},     {0xFCBF, L"w-slash"},      {0xFCDC, L"w-backslash"},  {0xFC1B, L"w-esc"},
    {0xFC0D, L"w-enter"},      {0xFC08, L"w-backspace"},  {0xFC20, L"w-space"},      {0xFC09, L"w-tab"},
    {0xFC70, L"w-f1"},         {0xFC71, L"w-f2"},         {0xFC72, L"w-f3"},         {0xFC73, L"w-f4"},
    {0xFC74, L"w-f5"},         {0xFC75, L"w-f6"},         {0xFC76, L"w-f7"},         {0xFC77, L"w-f8"},
    {0xFC78, L"w-f9"},         {0xFC79, L"w-f10"},        {0xFC7A, L"w-f11"},        {0xFC7B, L"w-f12"},
    {0xFC26, L"w-up"},         {0xFC28, L"w-down"},       {0xFC25, L"w-left"},       {0xFC27, L"w-right"},
    {0xFC21, L"w-pgup"},       {0xFC22, L"w-pgdn"},       {0xFC24, L"w-home"},       {0xFC23, L"w-end"},
    {0xFC2D, L"w-ins"},        {0xFC2E, L"w-del"},        {0xFC68, L"wp-up"},        {0xFC62, L"wp-down"},
    {0xFC64, L"wp-left"},      {0xFC66, L"wp-right"},     {0xFC69, L"wp-pgup"},      {0xFC63, L"wp-pgdn"},
    {0xFC67, L"wp-home"},      {0xFC61, L"wp-end"},       {0xFC60, L"wp-ins"},       {0xFC6E, L"wp-del"},
    {0xFC0C, L"w-pad5"},       {0xFC6F, L"wp-slash"},     {0xFC6A, L"wp-star"},      {0xFC6D, L"wp-minus"},
    {0xFC6B, L"wp-plus"},      {0xFC6C, L"wp-enter"},
    // The menu key, the mouse and the null key
    {0xFB00, L"apps"},         {0xFE01, L"mouse-lmr"},    {0xFE02, L"mouse-lm"},     {0xFE03, L"mouse-lr"},
    {0xFE04, L"mouse-mr"},     {0xFE05, L"mouse-l"},      {0xFE06, L"mouse-r"},      {0xFE07, L"mouse-m"},
    {0xFE08, L"mouse-l2"},     {0xFE09, L"mouse-r2"},     {0xFE0A, L"mouse-m2"},     {0xFE0B, L"mouse-ld"},
    {0xFE0C, L"mouse-rd"},     {0xFE0D, L"mouse-md"},     {0xFE0E, L"mouse-ldr"},    {0xFE0F, L"mouse-rdr"},
    {0xFE10, L"mouse-mdr"},    {0xFE11, L"mouse-wd"},     {0xFE12, L"mouse-wu"},     {0x0001, L"null"},
};
// clang-format on
static_assert(std::size(kKeyNames) == kKeyCount);

struct Binding {
    std::wstring_view key;
    std::wstring_view text;
};

// With the printable keys, enough to type, move, save and quit without a profile.
constexpr Binding kBuiltInBindings[] = {
    {L"up", L"[up]"},
    {L"down", L"[down]"},
    {L"left", L"[left]"},
    {L"right", L"[right]"},
    {L"pgup", L"[page up]"},
    {L"pgdn", L"[page down]"},
    {L"home", L"[begin line]"},
    {L"end", L"[end line]"},
    {L"c-home", L"[top]"},
    {L"c-end", L"[bottom]"},
    {L"ins", L"[insert toggle]"},
    {L"del", L"[delete char]"},
    {L"backspace", L"[rubout]"},
    {L"c-backspace", L"[delete line]"},
    {L"esc", L"[command toggle]"},
    {L"enter", L"[if %InCommand][execute][else][split][end]"},
    {L"tab", L"[tab]"},
    {L"s-tab", L"[backtab]"},
    {L"f2", L"[save]"},
    {L"f3", L"[file]"},
    {L"f4", L"[q]"},
    {L"f10", L"[edit]"},
    {L"a-b", L"[mark block]"},
    {L"a-c", L"[copy mark]"},
    {L"a-d", L"[delete mark]"},
    {L"a-e", L"[mark eol]"},
    {L"a-m", L"[move mark]"},
    {L"a-o", L"[overlay block]"},
    {L"sp-up", L"'8'"},
    {L"sp-down", L"'2'"},
    {L"sp-left", L"'4'"},
    {L"sp-right", L"'6'"},
    {L"sp-home", L"'7'"},
    {L"sp-end", L"'1'"},
    {L"sp-pgup", L"'9'"},
    {L"sp-pgdn", L"'3'"},
    {L"sp-ins", L"'0'"},
    {L"sp-del", L"'.'"},
    {L"s-pad5", L"'5'"},
    {L"apps", L"[key mouse-r]"},
    {L"mouse-l", L"[goto mouse]"},
    {L"mouse-ldr", L"[key mouse-ld]"},
    {L"mouse-rdr", L"[key mouse-rd]"},
    {L"mouse-mdr", L"[key mouse-md]"},
};

std::wstring literal_that_types(wchar_t character) {
    if (character == L'\'')
        return LR"("'")";
    if (character == L'\\')
        return LR"('\\')";
    return concat(L"'", character, L"'");
}

MacroText built_in_binding(const KeyName& key) {
    if (key.code >= L' ' && key.code <= L'~')
        return MacroText(literal_that_types(key.code));
    const auto binding = std::ranges::find(kBuiltInBindings, key.name, &Binding::key);
    return binding != std::end(kBuiltInBindings) ? MacroText(binding->text) : MacroText();
}

KeyTable built_in_key_table() {
    KeyTable table;
    std::ranges::transform(kKeyNames, table.begin(), [](const KeyName& key) {
        return KeyDefEntry{key.code, key.name, built_in_binding(key)};
    });
    return table;
}

template <auto Field, class Value>
KeyDefEntry* find_key(Value value) {
    static const auto keys = [] {
        std::unordered_map<Value, KeyDefEntry*> index;
        for (KeyDefEntry& key : gKeyTable)
            index.emplace(key.*Field, &key);
        return index;
    }();
    const auto found = keys.find(value);
    return found != keys.end() ? found->second : nullptr;
}

} // namespace

KeyTable gKeyTable = built_in_key_table();
RunningKeyText gRunningKeyText;

KeyDefEntry* find_key_by_code(KeyCode code) {
    return find_key<&KeyDefEntry::code>(code);
}

KeyDefEntry* find_key_by_name(std::wstring_view name) {
    return find_key<&KeyDefEntry::name>(std::wstring_view(to_lower(name)));
}
