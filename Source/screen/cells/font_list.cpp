#include "screen/cells/font_list.h"

#include "StdLib/handles.h"
#include "StdLib/text.h"
#include "screen/cells/width_classes.h"

#include <algorithm>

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
