/*
 * Reads a translators' table from text or from disk into rows of unquoted cells. readTableFile
 * loads the bytes and hands them to parseTableFile, which goes line by line: the header fixes the
 * number of languages, and each later row is split at its tabs, unquoted and checked against it.
 * The first bad line ends the reading with an error and no rows, so a caller tests `error` before
 * using the rows.
 */
#include "localisation/TextTableFile.h"

#include <fstream>
#include <set>
#include <sstream>

#include "localisation/Language.h"

namespace kv::texts {

namespace {

// n tabs give n + 1 cells, so an empty cell still counts and a missing column is noticed. The
// cells are views into the text behind `line` and live no longer than it does.
std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return out;
        start = tab + 1;
    }
}

// The text of one quoted cell; false when the cell is not a whole quoted text.
bool unquote(std::string_view cell, std::string& out) {
    if (cell.size() < 2 || cell.front() != '"' || cell.back() != '"') return false;
    out.clear();
    for (std::size_t i = 1; i + 1 < cell.size(); ++i) {
        char c = cell[i];
        if (c == '"') return false; // an unescaped quote inside
        if (c == '\\') {
            // A backslash right before the closing quote would escape it and leave the cell open:
            // in the 5 characters "ab\" it stands at i = 3, and 3 + 2 reaches the size.
            if (i + 2 >= cell.size()) return false;
            c = cell[++i];
            if (c == 'n') c = '\n';
            else if (c != '"' && c != '\\') return false;
        }
        out.push_back(c);
    }
    return true;
}

} // namespace

TableFile parseTableFile(std::string_view text, const std::string& name) {
    TableFile table;
    auto fail = [&](int line, const std::string& what) {
        table.rows.clear();
        table.error = name + ":" + std::to_string(line) + ": " + what;
        return table;
    };
    bool header = false;
    std::set<std::string, std::less<>> keys;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // With Windows line ends the last cell would otherwise end in a carriage return and fail
        // as unquoted.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') {
            if (end == text.size()) break;
            continue;
        }
        const std::vector<std::string_view> cells = splitTabs(line);
        if (!header) {
            // A two-language panel's table names only English and Arabic.
            table.languages = cells.size() == 3 ? 2 : kTableLanguages;
        }
        if (cells.size() != table.languages + 1)
            return fail(lineNo, "expected " + std::to_string(table.languages + 1) + " tab-separated columns, found " +
                                    std::to_string(cells.size()));
        if (!header) {
            if (cells[0] != "key") return fail(lineNo, "the first line must name the columns, starting with 'key'");
            for (std::size_t i = 0; i < table.languages; ++i)
                if (cells[i + 1] != kLanguageNames[i])
                    return fail(lineNo, "column " + std::to_string(i + 2) + " must be " + std::string(kLanguageNames[i]));
            header = true;
            continue;
        }
        TableRow row;
        row.key = std::string(cells[0]);
        row.line = lineNo;
        if (row.key.empty()) return fail(lineNo, "a row without a key");
        // TextTable::find stops at the first match, so a second row with the same key could not be
        // reached by it.
        if (!keys.insert(row.key).second) return fail(lineNo, "key '" + row.key + "' appears twice");
        for (std::size_t i = 0; i < table.languages; ++i) {
            if (!unquote(cells[i + 1], row.cells[i]))
                return fail(lineNo, std::string(kLanguageNames[i]) + " text of '" + row.key + "' is not a quoted text");
            // TextTable::text returns an empty text for a missing row or language, so an empty
            // cell could not be told from one.
            if (row.cells[i].empty())
                return fail(lineNo, std::string(kLanguageNames[i]) + " text of '" + row.key + "' is empty");
        }
        table.rows.push_back(std::move(row));
    }
    if (!header) return fail(lineNo, "no header line");
    return table;
}

TableFile readTableFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        TableFile t;
        t.error = path + ": cannot be read";
        return t;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseTableFile(text.str(), path);
}

} // namespace kv::texts
