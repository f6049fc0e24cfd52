// Copies of modified documents, written from time to time into an autosave folder together with AUTOSAVE.PRO, the
// list that brings them back under their own names after the program was killed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Empty until the AUTOSAVE option has configured it: the base folder, "\AUTOSAVE", and for the second and later
// instance its number less one.
extern std::wstring gAutoSaveDir;
// The LASTAUTOSAVE option: a folder that receives a copy of every autosave copy. Empty when off.
extern std::wstring gLastAutoSaveDir;
// In ticks of 1/18.2 s; 0 means off.
extern std::uint32_t gAutoSaveInterval;
// When copies were last written, in the same ticks.
extern std::uint32_t gLastAutoSaveTick;

// This process's number among the running instances, from 1. Start-up sets it.
extern int gAutoSaveInstance;
// False in a batch run, in the conversion edition and until start-up has finished: nothing is then written.
extern bool gAutoSaveReady;

// The system's millisecond count in ticks. Tests replace it.
extern std::uint32_t (*gAutoSaveClock)();

constexpr std::wstring_view kRecoveryListName = L"AUTOSAVE.PRO";

enum class AutoSaveRun { ListOnly, WriteCopies };

// With WriteCopies, writes a copy of every modified document and the list of them. ListOnly, after a save or a
// close, rewrites the list so that it names only documents still modified whose copy holds their latest text.
void autosave_file(AutoSaveRun run);

// The interval has passed since copies were last written.
bool autosave_due();

// At start-up: when an autosave folder of no running instance holds a list, asks whether to recover, and does.
// True when documents were recovered.
bool check_autosave_recovery();

// At exit: empties and removes this instance's folder, and in the first instance, when its folder lies in the
// personal folder, the folders of instances that no longer run.
void delete_autosave();

// The name of the mutex by which a running instance holds its autosave folder.
std::wstring autosave_claim_name(std::wstring_view folder);

// The name of the document's copy in the autosave folder, which no other document shares.
std::wstring autosave_copy_path(const struct Document& document);

// The document's file now holds its text, so its copy is no longer worth recovering.
void forget_autosave_copy(const struct Document& document);
