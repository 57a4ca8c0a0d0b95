// The translators' tables: the file format, every text present in every language, the Arabic
// texts stored shaped exactly as the game shows them, and every text covered by its font.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "engine/text/ArabicShaping.h"
#include "engine/text/FontCoverage.h"
#include "engine/text/Utf8.h"
#include "localisation/Fonts.h"
#include "localisation/TextTableFile.h"
#include "localisation/Texts.h"

using namespace kv;
using namespace kv::texts;

namespace {

std::string tablePath(std::string_view screen) { return std::string(KV_TEXT_TABLE_DIR) + "/" + std::string(screen) + ".tsv"; }

// The key and nine languages, in the one order the parser accepts. Being a plain char pointer, it
// needs a std::string on one side of each + below.
const char* kHeader = "key\tEnglish\tArabic\tRussian\tChinese\tGerman\tFrench\tJapanese\tTurkish\tSpanish\n";

TEST(TextTableFile, ReadsQuotedCellsAndRefusesBadRowsWithTheirLine) {
    TableFile ok = parseTableFile(std::string("# comment\n") + kHeader +
                                      "7\t\" a \"\t\"b\"\t\"c\"\t\"d\"\t\"e\"\t\"f\\\"\"\t\"g\\\\\"\t\"h\"\t\"i\"\n",
                                  "ok.tsv");
    ASSERT_EQ(ok.error, "");
    ASSERT_EQ(ok.rows.size(), 1u);
    EXPECT_EQ(ok.rows[0].key, "7");
    // The key is stored apart from the cells, so cell 0 is the first language, English, and not
    // the first column of the file.
    EXPECT_EQ(ok.rows[0].cells[0], " a ");
    EXPECT_EQ(ok.rows[0].cells[5], "f\"");
    EXPECT_EQ(ok.rows[0].cells[6], "g\\");

    // Begins with the tab that follows a key, so putting "1" in front makes a complete valid row.
    const std::string row = "\t\"a\"\t\"b\"\t\"c\"\t\"d\"\t\"e\"\t\"f\"\t\"g\"\t\"h\"\t\"i\"\n";
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "t.tsv:1: no header line"},
        {"key\tEnglish\n", "t.tsv:1: expected 10 tab-separated columns, found 2"},
        {"key\tArabic\tEnglish\tRussian\tChinese\tGerman\tFrench\tJapanese\tTurkish\tSpanish\n",
         "t.tsv:1: column 2 must be English"},
        {kHeader + std::string("1") + row + "1" + row, "t.tsv:3: key '1' appears twice"},
        {kHeader + std::string("2\t\"\"\t\"b\"\t\"c\"\t\"d\"\t\"e\"\t\"f\"\t\"g\"\t\"h\"\t\"i\"\n"),
         "t.tsv:2: English text of '2' is empty"},
        {kHeader + std::string("3\t\"a\"\tb\t\"c\"\t\"d\"\t\"e\"\t\"f\"\t\"g\"\t\"h\"\t\"i\"\n"),
         "t.tsv:2: Arabic text of '3' is not a quoted text"},
        {kHeader + std::string("4\t\"a\"b\"\t\"b\"\t\"c\"\t\"d\"\t\"e\"\t\"f\"\t\"g\"\t\"h\"\t\"i\"\n"),
         "t.tsv:2: English text of '4' is not a quoted text"},
    };
    for (const Case& c : cases) {
        TableFile t = parseTableFile(c.text, "t.tsv");
        EXPECT_EQ(t.error, c.error) << c.text;
        // A refused file yields no rows at all, not even good ones read before the bad line, such
        // as the first '1' of the duplicate case.
        EXPECT_TRUE(t.rows.empty());
    }
    // No line was reached, so this message carries the path alone.
    EXPECT_EQ(readTableFile("/nonexistent/x.tsv").error, "/nonexistent/x.tsv: cannot be read");

    // A two-language panel's table has English and Arabic only, and then every row has those two.
    TableFile pair = parseTableFile("key\tEnglish\tArabic\nok\t\"Ok\"\t\"حسنا\"\n", "p.tsv");
    ASSERT_EQ(pair.error, "");
    // The number of languages comes from the header, not from a constant, and the later checks on
    // rows follow it.
    EXPECT_EQ(pair.languages, 2u);
    // The parser hands Arabic back as it was typed, in logical order with unshaped letters; the
    // shaped form is checked against the tables further down.
    EXPECT_EQ(pair.rows.at(0).cells[1], "حسنا");
    EXPECT_EQ(parseTableFile("key\tArabic\tEnglish\n", "p.tsv").error, "p.tsv:1: column 2 must be English");
    // Four columns are too many here because this header has three, even though a full table
    // allows ten.
    EXPECT_EQ(parseTableFile("key\tEnglish\tArabic\nok\t\"Ok\"\t\"a\"\t\"b\"\n", "p.tsv").error,
              "p.tsv:2: expected 3 tab-separated columns, found 4");
}

// Compares the tables the game uses with the translators' files read at run time, so a change to
// one that has not reached the other fails here.
TEST(TextTables, EveryScreenHasEveryTextInEveryLanguage) {
    for (const TextTable* table : allTables()) {
        SCOPED_TRACE(std::string(table->screen()));
        const TableFile file = readTableFile(tablePath(table->screen()));
        ASSERT_EQ(file.error, "");
        // These are assertions, not expectations, because the loop uses the table's row number to
        // index the file's rows and would run past the end if the counts differed.
        ASSERT_EQ(file.rows.size(), table->rows());
        ASSERT_EQ(file.languages, table->languages());
        for (std::size_t r = 0; r < table->rows(); ++r) {
            // Rows must also come in the same order, since the texts below are compared by row
            // number.
            EXPECT_EQ(table->key(r), file.rows[r].key);
            for (Language l : kLanguages) {
                if (!table->has(l)) {
                    EXPECT_EQ(table->text(r, l), "") << "a language the table lacks reads as no text";
                    continue;
                }
                EXPECT_FALSE(table->text(r, l).empty()) << table->key(r) << " " << languageName(l);
                // Every language but Arabic is stored as the translator wrote it.
                if (l != Language::Arabic) {
                    // The numeric value of a Language is its cell index, so the enum must keep the
                    // order of the header. Arabic is left out because the table holds it shaped
                    // while the file does not.
                    EXPECT_EQ(table->text(r, l), file.rows[r].cells[static_cast<std::size_t>(l)]) << table->key(r);
                }
            }
        }
    }
}

TEST(TextTables, TheMainMenuWritesItsEightyFourSlots) {
    const TextTable& menu = mainMenuTexts();
    std::set<int> slots;
    // Keys of this table are slot numbers; std::stoi throws on one that does not start with a
    // number. The set merges repeats, so the size counts distinct slots.
    for (std::size_t r = 0; r < menu.rows(); ++r) slots.insert(std::stoi(std::string(menu.key(r))));
    EXPECT_EQ(slots.size(), 84u);
    // The numbers 0 to 88 make 89 slots, and leaving out these five gives the 84 expected above.
    // Adding a slot means changing the figures together.
    for (int never : {32, 47, 48, 49, 85}) EXPECT_FALSE(slots.count(never)) << never;
    // A std::set is sorted, so its first and last elements are the lowest and highest slot.
    EXPECT_EQ(*slots.begin(), 0);
    EXPECT_EQ(*slots.rbegin(), 88);
    for (Language l : kLanguages) {
        // These slots read the same in all languages, Arabic included, so shaping must leave Latin
        // words and digits as they are.
        EXPECT_EQ(menu.text("1", l), "Korvane");
        EXPECT_EQ(menu.text("60", l), "8");
        EXPECT_EQ(menu.text("61", l), "10");
        EXPECT_EQ(menu.text("62", l), "12");
        // The credits keep the names, with each language's words around them.
        EXPECT_NE(menu.text("72", l).find("Tesslor"), std::string_view::npos) << languageName(l);
        EXPECT_NE(menu.text("75", l).find("Orrin Vale"), std::string_view::npos) << languageName(l);
    }
}

TEST(TextTables, NoLanguageCopiesTheEnglishTextWhereItHasItsOwnWord) {
    // Texts that are the same in every language, and words each language spells as English does.
    const std::set<std::pair<std::string, std::string>> same{
        {"main_menu", "1"}, {"main_menu", "60"}, {"main_menu", "61"}, {"main_menu", "62"}};
    // Each entry names a language as well, so excusing "pause" for German and French still leaves
    // it checked for the others. An entry only skips the comparison: it does not demand that the
    // words stay equal.
    const std::set<std::tuple<std::string, std::string, Language>> ownWord{
        {"main_menu", "16", Language::German}, {"main_menu", "50", Language::Spanish},
        {"battle", "start", Language::German}, {"battle", "camp", Language::French},
        {"battle", "pause", Language::German}, {"battle", "pause", Language::French},
        {"garage", "ok", Language::German},    {"garage", "ok", Language::French},
        {"garage", "ok", Language::Japanese}};
    for (const TextTable* table : allTables()) {
        const std::string screen(table->screen());
        for (std::size_t r = 0; r < table->rows(); ++r) {
            const std::string key(table->key(r));
            if (same.count({screen, key})) continue;
            for (Language l : kLanguages)
                if (l != Language::English && table->has(l) && !ownWord.count({screen, key, l})) {
                    // Catches a cell that was filled by copying the English text and then never
                    // translated.
                    EXPECT_NE(table->text(r, l), table->text(r, Language::English)) << screen << " " << key << " " << languageName(l);
                }
        }
    }
}

// The Arabic texts the game has always shown, as stored (shaped, visual order), beside the
// rows of the tables that hold them.
struct StoredArabic {
    // A function pointer, so that building this global array calls no table function; the table is
    // fetched when the test runs.
    const TextTable& (*table)();
    const char* key;
    const char* stored;
};
// Compared byte for byte, so the spaces at either end count. Visual order puts the end of the
// sentence first, which is why the number in "1 ﺔﻄﻳﺮﺧ" stands on the left.
const StoredArabic kStoredArabic[] = {
    {mainMenuTexts, "0", " ﻞﻴﻤﺤﺘﻟﺍ ﻱﺭﺎﺟ  "},
    {mainMenuTexts, "2", "ﻲﻋﺎﻤﺟ ﺐﻌﻟ"},
    {mainMenuTexts, "3", "ﺮﺠﺘﻤﻟﺍ"},
    {mainMenuTexts, "6", "ﺔﻐﻠﻟﺍ"},
    {mainMenuTexts, "9", "ﻉﻮﺟﺭ"},
    {mainMenuTexts, "10", "1 ﺔﻄﻳﺮﺧ"},
    {mainMenuTexts, "16", " ﺀﺪﺑ"},
    {mainMenuTexts, "23", "ﺔﻴﺋﺍﻮﺸﻋ ﺔﻓﺮﻏ"},
    {mainMenuTexts, "37", "ﺔﺻﺎﺧ ﺔﻓﺮﻏ"},
    {mainMenuTexts, "38", "ﺔﻣﺎﻋ ﺔﻓﺮﻏ"},
    {mainMenuTexts, "39", "ﺔﻴﺋﺮﻣ ﺮﻴﻏ ﺔﻓﺮﻏ"},
    {mainMenuTexts, "43", "ﻢﺗ"},
    {mainMenuTexts, "55", "ﻝﺎﺼﺗﻻﺍ ﻊﻄﻘﻧﺍ"},
    {mainMenuTexts, "56", "ﻝﺎﺼﺗﻻﺍ ﺪﻋﺃ"},
    {mainMenuTexts, "74", "ﺔﺒﻌﻠﻟﺍ ﻝﻮﺣ"},
    {mainMenuTexts, "80", "ﻯﺮﺧﺃ ﺓﺮﻣ ﺔﻟﺎﺳﺮﻟﺍ ﻩﺬﻫ ﺮﻬﻈﺗ ﻻ"},
    {mainMenuTexts, "86", "ﻱﺩﺮﻓ ﺐﻌﻟ"},
    {settingsPanelTexts, "text0", " ﺰﻫﺎﺟ"},
    {settingsPanelTexts, "text1", "  ﺭﺍﺮﻤﺘﺳﻹﺍ"},
    {settingsPanelTexts, "text2", " ﺔﻓﺮﻐﻟﺍ ﺓﺭﺩﺎﻐﻣ"},
    {settingsPanelTexts, "text3", "ﺓﺩﺎﻴﻘﻟﺍ ﻊﺿﻭ"},
    {settingsPanelTexts, "text4", "ﺔﺒﻌﻠﻟﺍ ﺔﻗﺩ"},
    {settingsPanelTexts, "driving0", " ﻱﺩﺎﻋ"},
    {settingsPanelTexts, "driving1", "ﻲﺿﺎﻳﺭ"},
    {settingsPanelTexts, "driving2", "ﻲﺒﻧﺎﺠﻟﺍ ﻑﺍﺮﺠﻧﻻﺍ"},
    {settingsPanelTexts, "driving3", " ﻂﺳﻮﺘﻣ ﻢﻜﺤﺗ"},
    {settingsPanelTexts, "driving4", "ﻱﻮﻗ ﻢﻜﺤﺗ"},
    {settingsPanelTexts, "quality0", " ﺔﻀﻔﺨﻨﻣ"},
    {settingsPanelTexts, "quality1", " ﺔﻄﺳﻮﺘﻣ"},
    {settingsPanelTexts, "quality2", " ﺔﻴﻟﺎﻋ"},
    {battleTexts, "start", "ﺀﺪﺑ"},
    {battleTexts, "ammo", "ﺓﺮﻴﺧﺫ"},
    {battleTexts, "camp", "ﺮﻜﺴﻌﻤﻟﺍ"},
    {shopTexts, "reward", "$ 50 ﻰﻠﻋ ﻞﺼﺣﺃ"},
    {shopTexts, "rewardLoading", "ﻥﻼﻋﻻﺍ ﺽﺮﻋ ﻱﺭﺎﺟ"},
};

TEST(ArabicShaping, TheLogicalRowsOfTheTablesShapeToTheStoredBytes) {
    // Keeps each screen's file after the first read, because many entries share a screen. Looking
    // up a new name creates an empty TableFile, and its lack of rows is the signal to read it.
    std::map<std::string, TableFile> files;
    for (const StoredArabic& s : kStoredArabic) {
        const TextTable& table = s.table();
        SCOPED_TRACE(std::string(table.screen()) + " " + s.key);
        TableFile& file = files[std::string(table.screen())];
        if (file.rows.empty()) file = readTableFile(tablePath(table.screen()));
        // Points into the cached file's rows, which are not changed after the read. It stays null
        // when the key is missing or the file could not be read, and the assertion then stops the
        // test.
        const TableRow* row = nullptr;
        for (const TableRow& r : file.rows)
            if (r.key == s.key) row = &r;
        ASSERT_NE(row, nullptr);
        const std::string& logical = row->cells[static_cast<std::size_t>(Language::Arabic)];
        // Two separate links are checked: the shaper turns the translator's text into the stored
        // bytes, and the table holds those same bytes. If only the second fails, the table is out
        // of step with its file or with the shaper.
        EXPECT_EQ(text::shapeArabic(logical), s.stored);
        EXPECT_EQ(table.text(s.key, Language::Arabic), s.stored);
    }
}

TEST(ArabicShaping, LoneLettersLigaturesDigitsAndLatinRuns) {
    struct Case {
        const char* logical;
        const char* stored;
    } cases[] = {
        {"ء", "ﺀ"},                   // a letter alone takes its isolated form
        {"لا", "ﻻ"},                  // lam-alef is one ligature, with no placeholder beside it
        {"خريطة 12", "12 ﺔﻄﻳﺮﺧ"},      // digits keep their order at the reading end
        {"استوديو Tesslor", "Tesslor ﻮﻳﺩﻮﺘﺳﺍ"},
        {"Korvane", "Korvane"},
        {"", ""},
    };
    // Besides the Arabic cases, text with nothing to shape, whether Latin or empty, must come back
    // unchanged.
    for (const Case& c : cases) EXPECT_EQ(text::shapeArabic(c.logical), c.stored) << c.logical;
}

TEST(ArabicShaping, NoArabicTextHoldsAnUnshapedLetter) {
    // Tries the detector both ways first, on a base letter and on its presentation form. Were it
    // to answer false to everything, the loop below would prove nothing.
    EXPECT_TRUE(text::hasUnshapedArabic("خ"));
    EXPECT_FALSE(text::hasUnshapedArabic("ﺥ"));
    for (const TextTable* table : allTables())
        for (std::size_t r = 0; r < table->rows(); ++r)
            for (Language l : kLanguages)
                EXPECT_FALSE(text::hasUnshapedArabic(table->text(r, l)))
                    << table->screen() << " " << table->key(r) << " " << languageName(l);
}

TEST(Utf8, DecodesWhatItEncodesAndReplacesBrokenBytes) {
    // The characters take one, two, three, four and three bytes in UTF-8, so each encoded length
    // makes the round trip.
    const std::u32string cps = U"aé€😀ﺀ";
    EXPECT_EQ(text::decodeUtf8(text::encodeUtf8(cps)), cps);
    // C3 announces a two-byte character but the text ends there, so it gives one replacement
    // character and the "a" before it survives.
    EXPECT_EQ(text::decodeUtf8("a\xC3"), U"a\uFFFD");
    // C0 can never start a valid character, and AF is then a continuation byte with no start, so
    // each is replaced by itself.
    EXPECT_EQ(text::decodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");
    // These bytes would spell the surrogate U+D800, which UTF-8 forbids. Each of the three is
    // replaced singly, not the group as a whole.
    EXPECT_EQ(text::decodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");
}

// The font each language's texts are drawn with: Arabic's, the shared one of the seven other
// languages, and English keeps the menus' authored font.
const char* fontFileFor(Language l) {
    if (l == Language::Arabic) return kArabicFont.file;
    if (l == Language::English) return kLatinFont.file;
    // Reached by elimination, so a language added to the enum is drawn with this font until it
    // gets a case of its own.
    return kWorldFont.file;
}

TEST(InterfaceFonts, EveryTextHasAGlyphForEachCharacterInItsFont) {
    for (Language l : kLanguages) {
        // Opens each font once with no text, so a font that is not installed stops the test with
        // one clear message instead of failing for text after text.
        const text::FontCoverage opened = text::fontCoverage(fontFileFor(l), "");
        ASSERT_TRUE(opened.opened) << fontFileFor(l) << " (scripts/deps.sh installs it)";
    }
    for (const TextTable* table : allTables())
        for (std::size_t r = 0; r < table->rows(); ++r)
            for (Language l : kLanguages) {
                if (!table->has(l)) continue;
                // The table's Arabic is already shaped, so the Arabic font needs glyphs for the
                // presentation forms; having the base letters is not enough.
                const text::FontCoverage c = text::fontCoverage(fontFileFor(l), table->text(r, l));
                std::string missing;
                // Spells out the characters without a glyph, separated by spaces, so the failure
                // message shows exactly what the font lacks.
                for (char32_t cp : c.missing) missing += text::encodeUtf8(std::u32string(1, cp)) + " ";
                EXPECT_TRUE(c.missing.empty()) << table->screen() << " " << table->key(r) << " "
                                               << languageName(l) << ": " << missing;
            }
}

} // namespace
