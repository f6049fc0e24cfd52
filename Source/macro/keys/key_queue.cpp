#include "macro/keys/key_queue.h"

#include "StdLib/scope.h"
#include "docstore/settings/notices.h"
#include "macro/keys/dispatch.h"
#include "macro/keys/key_macros.h"
#include "macro/variables/results.h"
#include "macro/variables/system_variable.h"
#include "screen/services.h"

#include <algorithm>
#include <deque>

KeyCode gCurrentKey = kNoKey;
KeyCode gPreviousKey = kNoKey;
bool gPlaybackActive = false;

bool gCommandReadsKeys = false;

namespace {

// A key, or else a character that has no key code.
struct Typed {
    KeyCode key = kNoKey;
    wchar_t character = 0;
};

std::deque<Typed> gTyped;

// Keys that the program itself puts before all that was typed, as the Esc that ends a key loop. Read in order.
constexpr std::size_t kMaxPendingKeys = 32;
std::deque<KeyCode> gPendingKeys;

KeyCode take_pending_key() {
    if (gPendingKeys.empty())
        return kNoKey;
    const KeyCode key = gPendingKeys.front();
    gPendingKeys.pop_front();
    return key;
}

// Whoever has set this takes the keys, so nobody else may run them.
bool gWaitingForKey = false;

// A command that reads keys has no use for characters, which stay to be typed once it is over.
KeyCode take_typed_key() {
    const auto typed = std::ranges::find_if(gTyped, [](const Typed& each) { return each.key != kNoKey; });
    if (typed == gTyped.end())
        return kNoKey;
    const KeyCode key = typed->key;
    gTyped.erase(typed);
    return record_key(key) == Recorded::Run ? key : kNoKey;
}

KeyCode take_key() {
    if (const KeyCode pending = take_pending_key(); pending != kNoKey)
        return pending;
    return gPlaybackActive ? read_macro_key() : take_typed_key();
}

// False when no more will come.
bool let_message_through(KeyWait wait) {
    MSG message;
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Looking has handled any sent message, which may have stuffed a key.
        if (wait == KeyWait::Yes && gPendingKeys.empty())
            MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        return wait == KeyWait::Yes;
    }
    if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam)); // it is meant for the main loop
        return false;
    }
    route_message(message);
    return true;
}

void run_first_queued() {
    if (gPendingKeys.empty() && gTyped.front().key == kNoKey) {
        const wchar_t character = gTyped.front().character;
        gTyped.pop_front();
        execute_ime_char(character);
    } else if (const KeyCode key = take_key(); key != kNoKey) {
        note_key_read(key);
        execute_key(key);
    }
}

constexpr SysVarEntry kKeyNameVariables[] = {
    {L"LastKey", +[] { return key_name_of_code(gCurrentKey); }},
    {L"PrevKey", +[] { return key_name_of_code(gPreviousKey); }},
};
const Registration kVariablesRegistered(kKeyNameVariables);

} // namespace

void queue_key(KeyCode key) {
    if (key != kNoKey)
        gTyped.push_back({.key = key});
}

void queue_character(wchar_t unit) {
    gTyped.push_back({.character = unit});
}

void run_queued_keys() {
    if (gInExecuteKey || gWaitingForKey || gPollingForBreak || gPlaybackActive)
        return;
    const ScopedValue taking(gWaitingForKey, true);
    while (!gTyped.empty() && !gPlaybackActive)
        run_first_queued();
}

void discard_queued_keys() {
    gTyped.clear();
}

void stuff_key(KeyCode key) {
    if (key != kNoKey && gPendingKeys.size() < kMaxPendingKeys)
        gPendingKeys.push_back(key);
}

void replace_stuffed_keys(KeyCode key) {
    gPendingKeys.clear();
    stuff_key(key);
}

void note_key_read(KeyCode key) {
    gPreviousKey = std::exchange(gCurrentKey, key);
}

KeyCode next_input_key(KeyWait wait) {
    const ScopedValue waiting(gWaitingForKey, true);
    const ScopedValue reading(gCommandReadsKeys, wait == KeyWait::Yes);
    KeyCode key = take_key();
    while (key == kNoKey && !gPlaybackActive && !gExitDone && let_message_through(wait))
        key = take_key();
    if (key != kNoKey)
        note_key_read(key);
    return key;
}

std::wstring key_name_of_code(KeyCode key) {
    if (const KeyDefEntry* entry = find_key_by_code(key))
        return std::wstring(entry->name);
    return gInputChar.empty() ? L"null" : gInputChar;
}
