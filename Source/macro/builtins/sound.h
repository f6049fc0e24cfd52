// The sound that tells the user that a key was refused.
#pragma once

#include <windows.h>

#include <mmsystem.h>

// The SOUND option.
extern bool gSoundOn;

// Returns when the sound is over. Silent in batch mode and during playback.
void beep();

// The system call behind every sound, which tests replace.
extern decltype(&PlaySoundW) gPlaySoundCall;
