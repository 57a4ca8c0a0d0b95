#pragma once
// The translators' table files: one file per screen, one row per text, one column per language.
//
//   # a comment line
//   key	English	Arabic	Russian	Chinese	German	French	Japanese	Turkish	Spanish
//   16	"Start"	"بدء "	"Начните"	...
//
// Columns are separated by one tab. The first line names the columns, the languages in the
// game's order: all nine, or only English and Arabic for a panel that exists in those two. A key is a slot number or an entry name; every text is in double quotes so
// spaces at its ends survive an editor (\", \\ and \n, a line break, inside). Arabic is written in logical order,
// as it is read; the build turns it into the stored form.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kv::texts {

inline constexpr std::size_t kTableLanguages = 9;

struct TableRow {
    std::string key;
    std::array<std::string, kTableLanguages> cells; // in the order of the header's languages; the rest empty
    int line = 0;
};

struct TableFile {
    std::vector<TableRow> rows;
    std::size_t languages = kTableLanguages; // the header's language columns: 9, or 2 (English, Arabic)
    std::string error; // empty when the file read cleanly: "FILE:LINE: what is wrong"
};

// Reads a table from its text; `name` is used in the error line.
TableFile parseTableFile(std::string_view text, const std::string& name);
// Reads a table file from disk.
TableFile readTableFile(const std::string& path);

} // namespace kv::texts
