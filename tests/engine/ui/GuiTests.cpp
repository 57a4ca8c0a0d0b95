/*
 * Checks that a simulated press, given by label, rect or point, is seen by the matching button in
 * the following GUI pass and then forgotten. Overlay records the frame number of each press it
 * sees, so the tests can tell which pass received it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Gui.h"
#include "tests/support/TestWorld.h"

namespace kv {
namespace {

// A debug overlay with two buttons and a crosshair texture, counting presses per frame.
class Overlay : public Component {
public:
    std::vector<int> deletes, resets;
    void onGUI() override {
        if (Gui::button({100, 200, 200, 60}, "Delete")) deletes.push_back(static_cast<int>(Time::frameCount()));
        if (Gui::button({100, 300, 200, 60}, "Reset")) resets.push_back(static_cast<int>(Time::frameCount()));
        Gui::drawTexture({950, 538, 10, 4}, "crosshair");
        Gui::label({0, 0, 100, 20}, "12/30");
    }
};

TEST(Gui, PressesReachTheButtonInTheNextGuiPassOnly) {
    test::TestWorld tw;
    auto* overlay = tw.object("overlay").addComponent<Overlay>();
    tw.frame();
    Gui::press("Delete");
    tw.frames(2);
    Gui::press(Rect(100, 300, 200, 60));
    tw.frame();
    Gui::pressAt({150, 230});
    tw.frame();
    // Frame 2 takes the press by label and frame 3 sees none; frame 4 takes the rect, and frame 5
    // the point (150, 230), inside Delete's 200 to 260 height.
    EXPECT_EQ(overlay->deletes, (std::vector<int>{2, 5}));
    EXPECT_EQ(overlay->resets, (std::vector<int>{4}));

    // Five passes have run, yet only the four items of one pass are listed.
    ASSERT_EQ(Gui::drawn().size(), 4u);
    auto textures = Gui::drawn(GuiDraw::Kind::Texture);
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0].text, "crosshair");
    EXPECT_EQ(textures[0].rect, Rect(950, 538, 10, 4));
    EXPECT_EQ(Gui::drawn(GuiDraw::Kind::Label)[0].text, "12/30");
}

TEST(Gui, APressThatFindsNoButtonIsReportedAndExpires) {
    test::TestWorld tw;
    auto* overlay = tw.object("overlay").addComponent<Overlay>();
    LogCapture log;
    Gui::press("Quit");
    tw.frame();
    EXPECT_EQ(log.count("GUI press 'Quit' found no button"), 1);
    // An inactive overlay draws no buttons, so the press is used up by that frame and must not
    // fire once the overlay returns.
    overlay->gameObject().setActive(false);
    Gui::press("Delete");
    tw.frame();
    overlay->gameObject().setActive(true);
    tw.frame();
    EXPECT_TRUE(overlay->deletes.empty());
}

} // namespace
} // namespace kv
