#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "StdLib/handles.h"
#include "screen/bars/art_ids.h"

namespace {

HANDLE load_picture(int id, UINT type, int size, UINT flags) {
    return LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), type, size, size, flags);
}

// The opaque pixels of one square image of a strip.
int count_opaque(const BITMAP& strip, int image) {
    const int size = strip.bmHeight;
    const std::span pixels(static_cast<const RGBQUAD*>(strip.bmBits), strip.bmWidth * size);
    int count = 0;
    for (int y = 0; y < size; ++y) {
        count += std::ranges::count(pixels.subspan(y * strip.bmWidth + image * size, size), 255, &RGBQUAD::rgbReserved);
    }
    return count;
}

void expect_strip(int id, int size, int images) {
    SCOPED_TRACE(id);
    const GdiObject<HBITMAP> bitmap(static_cast<HBITMAP>(load_picture(id, IMAGE_BITMAP, 0, LR_CREATEDIBSECTION)));
    BITMAP strip{};
    ASSERT_TRUE(GetObjectW(bitmap.get(), sizeof strip, &strip));
    ASSERT_EQ(strip.bmBitsPixel, 32);
    ASSERT_EQ(strip.bmHeight, size);
    ASSERT_EQ(strip.bmWidth, size * images);
    for (int image = 0; image < images; ++image) {
        const int opaque = count_opaque(strip, image);
        EXPECT_GT(opaque, 0) << "blank image " << image;
        EXPECT_LT(opaque, size * size) << "no transparency in image " << image;
    }
}

TEST(Art, EveryToolbarButtonHasAnImageInBothSizes) {
    constexpr struct {
        int smallId, bigId, images;
    } kStrips[] = {
        {IDB_FILE_SMALL, IDB_FILE_BIG, 18},       {IDB_EDIT_SMALL, IDB_EDIT_BIG, 16},
        {IDB_TABLE_SMALL, IDB_TABLE_BIG, 19},     {IDB_TOOL_SMALL, IDB_TOOL_BIG, 14},
        {IDB_ADVANCE_SMALL, IDB_ADVANCE_BIG, 16}, {IDB_SYMBOL_SMALL, IDB_SYMBOL_BIG, 31},
        {IDB_DEFINE_SMALL, IDB_DEFINE_BIG, 10},
    };
    for (const auto& strip : kStrips) {
        expect_strip(strip.smallId, 16, strip.images);
        expect_strip(strip.bigId, 24, strip.images);
    }
}

TEST(Art, IconsLoad) {
    for (const int id : {IDI_PROGRAM, IDI_CLOSE_TAB}) {
        const Owned<HICON, DestroyIcon> icon(static_cast<HICON>(load_picture(id, IMAGE_ICON, 16, 0)));
        EXPECT_TRUE(icon) << id;
    }
}

} // namespace
