#include "macro/interpreter/definitions.h"

#include "StdLib/text.h"
#include "aids/services.h"
#include "docstore/settings/messages.h"
#include "macro/interpreter/command_table.h"
#include "macro/interpreter/timed_macros.h"

#include <windows.h>

#include <algorithm>

DefMacroList gDefMacros;
std::vector<OpenFileMacro> gOpenFileMacros;
std::vector<TimedMacro> gTimedMacros;
std::vector<Xdef> gXdefs;

namespace {

constexpr std::wstring_view kOpenFilePrefix = L"*.";
constexpr std::wstring_view kTimedPrefix = L"*T";
constexpr std::size_t kMaxXdefs = 256;

void define_open_file_macro(std::wstring_view extension, const MacroText& body) {
    const auto macro = std::ranges::find(gOpenFileMacros, extension, &OpenFileMacro::extension);
    if (macro != gOpenFileMacros.end())
        macro->body = body;
    else
        gOpenFileMacros.push_back({std::wstring(extension), body});
}

void define_timed_macro(int seconds, const MacroText& body) {
    const TimedMacro defined{seconds, GetTickCount64() + std::uint64_t{1000} * seconds, body};
    const auto macro = std::ranges::find(gTimedMacros, seconds, &TimedMacro::seconds);
    if (macro != gTimedMacros.end())
        *macro = defined;
    else
        gTimedMacros.push_back(defined);
    std::erase_if(gTimedMacros, [](const TimedMacro& timed) { return timed.body.empty(); });
    schedule_timed_macros();
}

bool overrides_key(const Xdef& xdef) {
    return xdef.code != kNoKey;
}

// Xdefs take keys for their own use, so native mode is off while there are any.
bool gNativeBeforeXdefs = false;

void free_xdefs_if(const auto& isDone) {
    const bool hadXdefs = !gXdefs.empty();
    std::erase_if(gXdefs, isDone);
    if (hadXdefs && gXdefs.empty() && gNativeBeforeXdefs)
        ime_set_native_mode(true);
}

} // namespace

std::span<const std::size_t> DefMacroList::indexes_of(std::uint32_t hash) const {
    const auto found = indexesByHash_.find(hash);
    return found != indexesByHash_.end() ? found->second : std::span<const std::size_t>();
}

void DefMacroList::define(std::wstring_view name, MacroText body) {
    if (const DefMacro* existing = find(name)) {
        macros_[existing - macros_.data()].body = std::move(body);
        return;
    }
    indexesByHash_[command_hash(name)].push_back(macros_.size());
    macros_.push_back({std::wstring(name), std::move(body)});
}

const DefMacro* DefMacroList::find(std::wstring_view name) const {
    for (const std::size_t index : indexes_of(command_hash(name))) {
        if (macros_[index].name == name)
            return &macros_[index];
    }
    return nullptr;
}

const DefMacro* DefMacroList::find_def_macro(std::uint32_t hash, std::wstring_view command) const {
    for (const std::size_t index : indexes_of(hash)) {
        if (begins_with_command_name(command, macros_[index].name))
            return &macros_[index];
    }
    return nullptr;
}

void store_definition(std::wstring_view name, MacroText body) {
    if (KeyDefEntry* key = find_key_by_name(name)) {
        key->text = std::move(body);
        return;
    }
    if (name.starts_with(kOpenFilePrefix))
        define_open_file_macro(name.substr(kOpenFilePrefix.size()), body);
    else if (name.starts_with(kTimedPrefix) && is_digit(unit_at(name, length_of(kTimedPrefix))))
        define_timed_macro(to_int(name.substr(kTimedPrefix.size())), body);
    gDefMacros.define(name, std::move(body));
}

bool store_xdef(std::wstring_view name, MacroText body) {
    const KeyDefEntry* key = find_key_by_name(name);
    if (const auto same = key ? std::ranges::find(gXdefs, key->code, &Xdef::code) : gXdefs.end();
        same != gXdefs.end()) {
        same->body = std::move(body);
        return true;
    }
    if (gXdefs.size() == kMaxXdefs) {
        gErrorKey = L"Process/TooManyXdef";
        return false;
    }
    if (gXdefs.empty()) {
        gNativeBeforeXdefs = !ime_native_mode_off();
        ime_set_native_mode(false);
    }
    gXdefs.push_back({key ? key->code : kNoKey, std::wstring(key ? key->name : name), std::move(body)});
    return true;
}

const Xdef* find_command_xdef(std::wstring_view word) {
    const auto xdef = std::ranges::find_if(gXdefs, [word](const Xdef& candidate) {
        return !overrides_key(candidate) && starts_with_ignoring_case(candidate.name, word);
    });
    return xdef != gXdefs.end() && !word.empty() ? &*xdef : nullptr;
}

void free_key_xdefs() {
    free_xdefs_if(overrides_key);
}

void free_xdefs(int previousCount) {
    if (std::ssize(gXdefs) == previousCount || std::ranges::none_of(gXdefs, overrides_key))
        free_xdefs_if([](const Xdef&) { return true; });
}
