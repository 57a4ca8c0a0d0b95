/*
 * Moves the parts of a screen's panels to the opposite side for Arabic and back to their authored
 * places for other languages. awake records the authored places, and show works out each new place
 * from that record, not from where the part stands, so repeated calls do not drift. The record
 * must come before the first show, since apply has nothing to move until then.
 */
#include "localisation/ReadingDirection.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/settings/Settings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "localisation/Language.h"

namespace kv {

namespace {

TextAnchor mirrored(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft: return TextAnchor::UpperRight;
    case TextAnchor::UpperRight: return TextAnchor::UpperLeft;
    case TextAnchor::MiddleLeft: return TextAnchor::MiddleRight;
    case TextAnchor::MiddleRight: return TextAnchor::MiddleLeft;
    case TextAnchor::LowerLeft: return TextAnchor::LowerRight;
    case TextAnchor::LowerRight: return TextAnchor::LowerLeft;
    default: return a;
    }
}

} // namespace

void MirroredParts::record(const std::vector<Ref<RectTransform>>& panels,
                           const std::function<bool(const RectTransform*)>& skip) {
    // Recording again after a mirroring would take the mirrored places as authored.
    parts_.clear();
    for (const Ref<RectTransform>& panel : panels) {
        if (!panel) continue;
        for (Transform* c : panel->transform().children()) {
            auto* r = c->gameObject().getComponent<RectTransform>();
            if (!r || (skip && skip(r))) continue;
            Text* t = c->gameObject().getComponent<Text>();
            parts_.push_back({Ref<RectTransform>(r), r->anchoredPosition().x, Ref<Text>(t),
                              t ? static_cast<int>(t->alignment) : 0});
        }
    }
}

void MirroredParts::apply(bool rightToLeft) {
    for (const Part& p : parts_) {
        RectTransform* r = p.part.get();
        if (!r) continue;
        float x = p.x;
        // The part's pivot across the panel's width: an anchor at fraction a places it at
        // a * width + x, and its mirror stands as far from the other side.
        const RectTransform* panel =
            r->transform().parent() ? r->transform().parent()->gameObject().getComponent<RectTransform>() : nullptr;
        // A part stretched across the panel (its two x anchors differ) keeps its authored x,
        // though its text is still turned.
        if (rightToLeft && panel && r->anchorMin().x == r->anchorMax().x) {
            const float width = panel->rect().width;
            const float a = r->anchorMin().x;
            // The last term allows for the pivot's place within the part. In a panel 800 wide,
            // with a = 0, x = 100, pivot 0 and a part 200 wide, x becomes 800 - 0 - 100 - 200 =
            // 500: the span 100 to 300 becomes 500 to 700.
            x = width - 2 * a * width - p.x + (2 * r->pivot().x - 1) * r->rect().width;
        }
        const Vec2 at = r->anchoredPosition();
        r->setAnchoredPosition({x, at.y});
        if (Text* t = p.text.get()) {
            const auto authored = static_cast<TextAnchor>(p.alignment);
            t->alignment = rightToLeft ? mirrored(authored) : authored;
        }
    }
}

void ReadingDirection::describe(Operations<ReadingDirection>& ops) { ops.message("show", &ReadingDirection::show); }

void ReadingDirection::awake() {
    if (panels.empty()) panels.emplace_back(gameObject().getComponent<RectTransform>());
    parts_.record(panels);
}

void ReadingDirection::start() { show(Settings::getString(names::key::Langauge.name)); }

void ReadingDirection::show(std::string name) {
    if (const std::optional<texts::Language> language = texts::languageNamed(name))
        parts_.apply(*language == texts::Language::Arabic);
}

} // namespace kv
