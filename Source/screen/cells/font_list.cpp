#include "screen/cells/font_list.h"

#include "StdLib/format.h"
#include "StdLib/handles.h"
#include "StdLib/text.h"
#include "screen/cells/width_classes.h"

#include <algorithm>
#include <array>

namespace {

int CALLBACK font_name_enum_proc(const LOGFONTW* found, const TEXTMETRICW*, DWORD, LPARAM names) {
    const std::wstring_view face(found->lfFaceName, wcsnlen(found->lfFaceName, LF_FACESIZE));
    if (face.empty() || face.starts_with(L'@'))
        return 1;
    FontNames& list = *reinterpret_cast<FontNames*>(names);
    std::vector<std::wstring>& group =
        face[0] > 0x7F && is_wide(code_point_at(face, 0).value) ? list.chinese : list.others;
    if (std::ranges::find(group, face) == group.end())
        group.emplace_back(face);
    return 1;
}

struct FaceMatch {
    std::wstring_view face;
    std::optional<LOGFONTW> found;
};

int CALLBACK font_face_match_proc(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM match) {
    FaceMatch& wanted = *reinterpret_cast<FaceMatch*>(match);
    if (std::wstring_view(font->lfFaceName, wcsnlen(font->lfFaceName, LF_FACESIZE)) != wanted.face)
        return 1;
    wanted.found = *font;
    return 0;
}

} // namespace

FontNames enum_fonts() {
    FontNames names;
    LOGFONTW every{.lfCharSet = DEFAULT_CHARSET};
    const WindowDc screen(nullptr);
    EnumFontFamiliesExW(screen.get(), &every, font_name_enum_proc, reinterpret_cast<LPARAM>(&names), 0);
    return names;
}

void add_font_names_to_control(HWND control, FontNameKind kind, UINT addMessage) {
    const FontNames names = enum_fonts();
    const auto add = [&](const std::vector<std::wstring>& group) {
        for (const std::wstring& name : group)
            SendMessageW(control, addMessage, 0, reinterpret_cast<LPARAM>(name.c_str()));
    };
    if (kind != FontNameKind::OnlyOthers)
        add(names.chinese);
    if (kind != FontNameKind::OnlyChinese)
        add(names.others);
}

void fill_font_list(HWND dialog, int control, std::wstring_view selected) {
    const HWND window = GetDlgItem(dialog, control);
    std::array<wchar_t, 16> className{};
    GetClassNameW(window, className.data(), static_cast<int>(className.size()));
    const bool combo = equals_ignoring_case(className.data(), L"COMBOBOX");
    if (!combo && !equals_ignoring_case(className.data(), L"LISTBOX"))
        return;
    add_font_names_to_control(window, FontNameKind::ChineseFirst, combo ? CB_ADDSTRING : LB_ADDSTRING);
    const std::wstring prefix(selected);
    const LRESULT index = SendMessageW(window, combo ? CB_FINDSTRING : LB_FINDSTRING, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(prefix.c_str()));
    if (index >= 0)
        SendMessageW(window, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (combo)
        SendMessageW(window, CB_SETDROPPEDWIDTH, 160, 0);
}

std::optional<std::wstring> font_description(std::wstring_view face, bool vertical) {
    if (face.empty() || face.size() >= LF_FACESIZE)
        return std::nullopt;
    LOGFONTW every{.lfCharSet = DEFAULT_CHARSET};
    face.copy(every.lfFaceName, face.size());
    FaceMatch match{face};
    const WindowDc screen(nullptr);
    EnumFontFamiliesExW(screen.get(), &every, font_face_match_proc, reinterpret_cast<LPARAM>(&match), 0);
    if (!match.found)
        return std::nullopt;
    const LOGFONTW& f = *match.found;
    return formatted(L"-%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%s%s", f.lfHeight, f.lfWidth, f.lfEscapement,
                     f.lfOrientation, f.lfWeight, f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet,
                     f.lfOutPrecision, f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily, vertical ? L"@" : L"", face);
}
