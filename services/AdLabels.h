#pragma once
// The rewarded-advert button's two labels in each language of the game.

#include <array>

namespace kv::services {

struct AdLabels {
    const char* language;
    const char* ready;
    const char* loading;
};

// Arabic is stored shaped, in visual order, and drawn as it stands.
inline constexpr std::array<AdLabels, 9> kAdLabels{{
    {"Arabic", "$ 50 ﻰﻠﻋ ﻞﺼﺣﺃ", "ﻥﻼﻋﻻﺍ ﺽﺮﻋ ﻱﺭﺎﺟ"},
    {"English", "Get 50$", "Loading..."},
    {"Russian", "Получите 50$", "Загрузка..."},
    {"Chinese", "獲得 50$", "正在加載..."},
    {"German", "Holen Sie sich 50$", "Wird geladen..."},
    {"French", "Obtenez 50$", "Chargement..."},
    {"Japanese", "50ドルをゲット", "読み込み中..."},
    {"Turkish", "50$ al", "Yükleniyor..."},
    {"Spanish", "Consigue 50$", "Cargando..."},
}};

} // namespace kv::services
