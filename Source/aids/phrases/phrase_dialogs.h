// The phrase dialogs: the key dialog at the caret, the choice list of alternatives, and the settings.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

enum class KeyDialogEnd { Key, Settings, Cancelled };

// The key typed is left in gPhraseKey.
KeyDialogEnd ask_phrase_key();
extern std::wstring gPhraseKey;

// Offers the alternatives of gPhraseHits. The chosen texts, in list order; none when the list was cancelled.
std::optional<std::vector<std::wstring>> choose_phrases();

void show_phrase_settings();

// The choice list QX_PHRASE_SELECT serves the suggested words too, so its drawing and measuring are shared: a line
// on its own colours when selected or focused, and the widest of some lines in the dialog's font.
void draw_choice_line(const DRAWITEMSTRUCT& item);
SIZE widest_choice_line(HWND dialog, const std::vector<std::wstring>& lines);

// Opens the user's phrase file (or the phrase file that `set phrasefile` named) for editing, with a hint on its
// format.
void edit_phrase_file();
