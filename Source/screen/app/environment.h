// What the program finds out before it has a window: its folders, its language, its title and its edition.
#pragma once

#include <string>

extern std::wstring gFavoritesDir;

// Ends every window title.
extern std::wstring gProductTitle;

// Special editions are told by a word in their title.
struct Edition {
    bool isOrlith = false;
    bool isKdz = false;
    bool isConv = false;

    bool operator==(const Edition&) const = default;
};

extern Edition gEdition;

// Sets gDpiPercent, where the system can scale.
void become_dpi_aware();

// Sets the folders of docstore/settings/folders.h from the system.
void GetSpecialForder();

// Sets gProductTitle and gEdition from the files in the program folder.
void GetQxTitle();

// With the folders set: finds the messages and the title, and makes the personal folder. False when that failed, which
// the user has been told.
[[nodiscard]] bool prepare_environment();
