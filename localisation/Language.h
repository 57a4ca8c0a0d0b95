#pragma once
// The nine interface languages and their names as the stored "Langauge" holds them.

#include <array>
#include <optional>
#include <string_view>

namespace kv::texts {

enum class Language { English, Arabic, Russian, Chinese, German, French, Japanese, Turkish, Spanish };

inline constexpr std::array<std::string_view, 9> kLanguageNames{
    "English", "Arabic", "Russian", "Chinese", "German", "French", "Japanese", "Turkish", "Spanish"};

inline constexpr std::array<Language, 9> kLanguages{Language::English, Language::Arabic,   Language::Russian,
                                                    Language::Chinese, Language::German,   Language::French,
                                                    Language::Japanese, Language::Turkish, Language::Spanish};

inline constexpr std::string_view languageName(Language l) { return kLanguageNames[static_cast<std::size_t>(l)]; }

// The language a stored value names, compared exactly; nothing for any other value.
inline constexpr std::optional<Language> languageNamed(std::string_view stored) {
    for (std::size_t i = 0; i < kLanguageNames.size(); ++i)
        if (stored == kLanguageNames[i]) return kLanguages[i];
    return std::nullopt;
}

} // namespace kv::texts
