// Where the variables that macros assign are kept.
#include "macro/variables/variables.h"

#include <map>

namespace {

struct UserVariable {
    VarCell value;
    std::uint64_t serial = 0; // gives the order of first assignment
};

using VariableMap = std::map<std::wstring, UserVariable, std::less<>>;

// Apart, so that freeing after each key costs nothing however many lasting variables there are.
VariableMap gLastingVariables;
VariableMap gTemporaryVariables;
std::uint64_t gNextSerial = 0;

VariableMap& home_of(std::wstring_view name) {
    return name.starts_with(L'@') ? gLastingVariables : gTemporaryVariables;
}

} // namespace

std::optional<VarCell> user_variable(std::wstring_view name) {
    const VariableMap& variables = home_of(name);
    const auto found = variables.find(name);
    if (found == variables.end())
        return std::nullopt;
    return found->second.value;
}

void set_user_variable(std::wstring_view name, VarCell value) {
    const auto [place, isNew] = home_of(name).try_emplace(std::wstring(name));
    place->second.value = std::move(value);
    if (isNew)
        place->second.serial = gNextSerial++;
}

std::vector<std::wstring> user_variable_names() {
    std::map<std::uint64_t, std::wstring_view> bySerial;
    for (const VariableMap* variables : {&gLastingVariables, &gTemporaryVariables}) {
        for (const auto& [name, variable] : *variables)
            bySerial.emplace(variable.serial, name);
    }
    std::vector<std::wstring> names;
    for (const auto& [serial, name] : bySerial)
        names.emplace_back(name);
    return names;
}

void free_temporary_variables() {
    gTemporaryVariables.clear();
}

void free_user_variables() {
    free_temporary_variables();
    gLastingVariables.clear();
}
