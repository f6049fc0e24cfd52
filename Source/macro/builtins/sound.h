// The sound that tells the user that a key was refused.
#pragma once

#include <windows.h>

#include <mmsystem.h>

#include <string_view>

// The SOUND option.
extern bool gSoundOn;

// Returns when the sound is over. Silent in batch mode and during playback.
void beep();

// A sound file found as a data file, which returns when the sound is over unless told not to wait. Silent like
// beep().
void play_wav(std::wstring_view name, bool untilOver = true);

// The system call behind every sound, which tests replace.
extern decltype(&PlaySoundW) gPlaySoundCall;
