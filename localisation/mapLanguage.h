#pragma once
// The battle's settings panel in the stored language: when the panel starts, its five captions
// and the option labels of the driving-mode and graphics-quality lists take that language's
// texts, by position. No language stored, or another value: the scene's texts stay.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Dropdown;
class Text;

class mapLanguage : public Component {
public:
    std::vector<Ref<Text>> GameLanguage; // 5 captions
    Ref<Dropdown> dropdownn;             // driving mode, 5 options
    Ref<Dropdown> dropdownQuality;       // graphics quality, 3 options

    static constexpr int kCaptions = 5;
    static constexpr int kDrivingOptions = 5;
    static constexpr int kQualityOptions = 3;

    void start() override;
};

} // namespace kv
