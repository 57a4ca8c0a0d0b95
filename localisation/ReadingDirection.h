#pragma once
// Panels whose parts change sides for Arabic, which reads from the right: each part's place
// across its panel's width is mirrored and its text's alignment turned (left becomes right);
// any other language puts back the places and alignments the scene authored.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class RectTransform;
class Text;

// The authored parts of a set of panels, and their right-to-left places.
class MirroredParts {
public:
    // Keeps the direct children of each panel as they stand now, but those `skip` names.
    void record(const std::vector<Ref<RectTransform>>& panels,
                const std::function<bool(const RectTransform*)>& skip = nullptr);
    // Right to left: every kept part mirrored; else as authored.
    void apply(bool rightToLeft);

private:
    struct Part {
        Ref<RectTransform> part;
        float x;
        Ref<Text> text;
        int alignment;
    };
    std::vector<Part> parts_;
};

// A screen's panels that read from the right in Arabic: from the stored "Langauge" when the
// screen starts, and again when `show` names a language (a screen whose language changes while
// shown). With no panels listed, the component's own object is the panel.
class ReadingDirection : public Component {
    KV_OPERATIONS(ReadingDirection)
public:
    std::vector<Ref<RectTransform>> panels;

    void awake() override;
    void start() override;
    // Applies the direction of the language of that name; any other name changes nothing.
    void show(std::string language);

private:
    MirroredParts parts_;
};

} // namespace kv
