// The crosshair, the ammunition read-out and its caption in the stored language.

#include <string>

#include "battle/names.h"
#include "combat/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/render/Rect.h"
#include "engine/render/Screen.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Text.h"
#include "localisation/Texts.h"

namespace kv {

namespace {
Text* textOf(GameObject* o) { return o ? o->getComponent<Text>() : nullptr; }
} // namespace

void Weapon::applyCaption() {
    Text* caption = textOf(AmmoShowText.get());
    if (!caption) return;
    const texts::TextTable& table = texts::battleTexts();
    // No language ever chosen shows the English caption; "English" and unknown values keep the
    // scene's caption.
    if (!Settings::hasKey(names::key::Langauge.name))
        caption->text = std::string(table.text("ammo", texts::Language::English));
    const std::optional<texts::Language> language =
        texts::languageNamed(Settings::getString(names::key::Langauge.name));
    if (language && *language != texts::Language::English) caption->text = std::string(table.text("ammo", *language));
}

void Weapon::onGUI() {
    if (type == WeaponType::Projectile || type == WeaponType::Beam || type == WeaponType::Rajema ||
        type == WeaponType::BV06)
        currentAccuracy = accuracy;
    // Online the screen belongs to the holder: a copy of someone else's weapon draws nothing.
    if (!ownedHere()) return;

    if (showCrosshair) {
        const int cx = Screen::width() / 2;
        const int cy = Screen::height() / 2;
        const float L = static_cast<float>(crosshairLength);
        const float T = static_cast<float>(crosshairWidth);
        const float halfT = static_cast<float>(crosshairWidth / 2);
        const float g = currentCrosshairSize;
        Gui::drawTexture(Rect(cx - L - g, cy - halfT, L, T), crosshairTexture);
        Gui::drawTexture(Rect(cx + g, cy - halfT, L, T), crosshairTexture);
        Gui::drawTexture(Rect(cx - halfT, cy - L - g, T, L), crosshairTexture);
        Gui::drawTexture(Rect(cx - halfT, cy + g, T, L), crosshairTexture);
    }
    if (showCurrentAmmo)
        if (Text* readout = textOf(AmmoShow.get()))
            readout->text = " : " + std::to_string(currentAmmo) + "/" + std::to_string(AmmunitionStore);
}

} // namespace kv
