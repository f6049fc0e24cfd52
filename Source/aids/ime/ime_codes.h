// The input codes of a character in the code tables of ime.dbl, an SQLite database of (code, char) rows, one table
// per input method. The rows whose code is one key name that key, so that a code can be spelled by its keys.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// By their numbers: array, bopomofo, Cangjie, pinyin, Dayi.
enum class ImeTable { Array, Bopomofo, Cangjie, Pinyin, Dayi };

struct sqlite3;

// Opened read-only for one lookup of several tables. A database that cannot be opened is reported once, in a box.
class ImeDatabase {
public:
    static std::optional<ImeDatabase> open(std::wstring_view path);
    ImeDatabase(ImeDatabase&&) = default;
    ImeDatabase& operator=(ImeDatabase&&) = default;
    ~ImeDatabase();

    // "日月(ab)" for each code of the text, separated by "、"; for pinyin the codes alone. None when the table has
    // no row for the text, and when it is missing, which a box reports.
    std::optional<std::wstring> lookup_ime_codes(std::wstring_view text, ImeTable table);

private:
    explicit ImeDatabase(sqlite3* handle) : handle_(handle) {}
    struct Close {
        void operator()(sqlite3* handle) const;
    };
    std::unique_ptr<sqlite3, Close> handle_;
};
