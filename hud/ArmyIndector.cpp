/*
 * Keeps a marker over the camp's place on the screen. The label is chosen once at start from the
 * stored language. Each frame the camp is projected through the main camera, corrected when it
 * lies behind, clamped so the whole picture stays on the screen, and then the distance text and
 * the fading are set. A frame without a camera, a picture or a finite projection leaves the marker
 * as it was.
 */
#include "hud/ArmyIndector.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "localisation/Texts.h"

namespace kv {

void ArmyIndector::start() {
    Text* label = army.get();
    if (!label) return;
    const texts::TextTable& table = texts::battleTexts();
    // Never chosen: the English label; "English" and unknown values keep the scene's text.
    if (!Settings::hasKey(names::key::Langauge.name)) {
        label->text = std::string(table.text(kLabelKey, texts::Language::English));
        return;
    }
    const std::optional<texts::Language> language = texts::languageNamed(Settings::getString(names::key::Langauge.name));
    if (language && *language != texts::Language::English) label->text = std::string(table.text(kLabelKey, *language));
}

void ArmyIndector::update() {
    Camera* cam = Camera::main();
    if (!cam) {
        Log::oncePerScene(LogLevel::Info, "ArmyIndector-camera", "Camera.main = null");
        return;
    }
    target = &cam->transform();
    Image* marker = img.get();
    if (!marker) return;
    const RectTransform* r = marker->rectTransform();
    const float hw = r ? r->rect().width / 2 : 0;
    const float hh = r ? r->rect().height / 2 : 0;
    const Vec3 camp = transform().position();
    Vec3 s = cam->worldToScreenPoint(camp + offset);
    // A point level with the camera's plane can project to infinity or NaN, and clamping would let
    // a NaN through to the marker's position.
    if (!std::isfinite(s.x) || !std::isfinite(s.y)) return;
    // Depth along the view direction, negative behind the camera. It is not the distance shown in
    // the text.
    const float d = Vec3::dot(camp - cam->transform().position(), cam->transform().forward());
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // A point behind the camera projects mirrored, so the side is swapped. On a screen 1920 wide
    // with hw 50, x = 300 becomes 1870 and x = 1500 becomes 50.
    if (d < 0) s.x = s.x < static_cast<float>(Screen::width() / 2) ? w - hw : hw;
    // std::clamp needs its upper bound not below the lower one; the max keeps that true for a
    // picture wider than the screen.
    s.x = std::clamp(s.x, hw, std::max(hw, w - hw));
    s.y = std::clamp(s.y, hh, std::max(hh, h - hh));
    marker->transform().setPosition({s.x, s.y, marker->transform().position().z});
    // The cast drops the fraction, so 153.9 reads "153m".
    if (Text* m = meter.get())
        m->text = std::to_string(static_cast<long long>(Vec3::distance(camp, cam->transform().position()))) + "m";
    // Tests depth, not distance: a camp 300 away but 80 degrees off the view has a depth of about
    // 52 and is faint, as is one behind the camera.
    marker->color.a = d < kFaintWithin ? kFaintAlpha : 1.0f;
}

} // namespace kv
