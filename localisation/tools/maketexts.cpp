// Turns a translators' table file into the C++ table the game is built with:
//   maketexts TABLE.tsv FUNCTION OUT.cpp
// The Arabic column is shaped into its stored form on the way. A bad file is one error line
// and exit status 1, so the build stops there.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/text/ArabicShaping.h"
#include "localisation/Language.h"
#include "localisation/TextTableFile.h"

namespace {

// A C++ string literal for any bytes: octal escapes never run into the next character.
std::string literal(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: maketexts TABLE.tsv FUNCTION OUT.cpp\n";
        return 2;
    }
    const std::string path = argv[1], function = argv[2], outPath = argv[3];
    const kv::texts::TableFile table = kv::texts::readTableFile(path);
    if (!table.error.empty()) {
        std::cerr << table.error << "\n";
        return 1;
    }
    constexpr auto arabic = static_cast<std::size_t>(kv::texts::Language::Arabic);
    std::string keys, cells;
    for (const kv::texts::TableRow& row : table.rows) {
        keys += "    " + literal(row.key) + ",\n";
        cells += "    ";
        for (std::size_t i = 0; i < table.languages; ++i) {
            const std::string text = i == arabic ? kv::text::shapeArabic(row.cells[i]) : row.cells[i];
            cells += literal(text) + ", ";
        }
        cells += "\n";
    }
    std::string screen = path.substr(path.find_last_of('/') + 1);
    screen = screen.substr(0, screen.find('.'));

    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out << "// Made by maketexts from " << screen << ".tsv; edit the table file, not this.\n"
        << "#include \"localisation/Texts.h\"\n\n"
        << "namespace kv::texts {\n\nnamespace {\n"
        << "constexpr std::string_view kKeys[] = {\n" << keys << "};\n"
        << "constexpr std::string_view kCells[] = {\n" << cells << "};\n"
        << "} // namespace\n\n"
        << "const TextTable& " << function << "() {\n"
        << "    static constexpr TextTable table{" << literal(screen) << ", kKeys, kCells, " << table.languages << "};\n"
        << "    return table;\n}\n\n} // namespace kv::texts\n";
    if (!out) {
        std::cerr << outPath << ": cannot be written\n";
        return 1;
    }
    return 0;
}
