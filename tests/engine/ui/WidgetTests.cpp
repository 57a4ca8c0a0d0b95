/*
 * Operates UI widgets from code and checks which listeners run, with what arguments, and which
 * values the widgets end up storing. The test framework builds a fresh UiFixture for each test,
 * with its own world, a panel that parents the widgets and a Handlers component that records the
 * operations reaching it. A widget operation such as click or setValue fires the widget's event,
 * which serves both listeners bound by operation name and plain lambdas. The tests then compare
 * the recorded lines in order, or the stored value, and some also count the log lines produced on
 * the way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/support/TestWorld.h"

namespace kv {
namespace {

// A screen handler with one operation per argument type, as scene buttons bind them.
class Handlers : public Component {
    KV_OPERATIONS(Handlers)
public:
    // One line per call in order of arrival, so a single vector comparison checks the number of
    // calls, their order and the converted arguments together.
    std::vector<std::string> calls;
    void OnNone() { calls.push_back("none"); }
    void OnInt(int v) { calls.push_back("int " + std::to_string(v)); }
    // std::to_string prints six decimals, so 0.5 is recorded as "float 0.500000" and the expected
    // strings have to be spelled that way.
    void OnFloat(float v) { calls.push_back("float " + std::to_string(v)); }
    void OnString(std::string v) { calls.push_back("string " + v); }
    void OnBool(bool v) { calls.push_back(v ? "bool true" : "bool false"); }
};

// The strings registered here are the names the tests pass to addPersistentListener, so renaming
// one means changing the bindings too.
void Handlers::describe(Operations<Handlers>& ops) {
    ops.message("OnNone", &Handlers::OnNone);
    ops.message("OnInt", &Handlers::OnInt);
    ops.message("OnFloat", &Handlers::OnFloat);
    ops.message("OnString", &Handlers::OnString);
    ops.message("OnBool", &Handlers::OnBool);
}

struct UiFixture : ::testing::Test {
    // Must stay the first member: members are initialised in declaration order, and both handlers
    // and panel are created through tw.
    test::TestWorld tw;
    Handlers* handlers = tw.object("handlers").addComponent<Handlers>();
    GameObject& panel = tw.object("panel");
    template <class W>
    W* widget(const char* name) {
        GameObject& o = tw.object(name);
        // Being a child of panel is what lets a CanvasGroup added to panel switch off the widgets
        // below it.
        o.transform().setParent(&panel.transform());
        return o.addComponent<W>();
    }
};

TEST_F(UiFixture, ButtonCallsBoundOperationsByNameWithEachArgumentType) {
    struct Case {
        const char* op;
        Value arg;
        const char* expected;
    } cases[] = {
        {"OnNone", {}, "none"},
        {"OnInt", Value(7), "int 7"},
        {"OnFloat", Value(0.5f), "float 0.500000"},
        {"OnString", Value("Arabic"), "string Arabic"},
        {"OnBool", Value(true), "bool true"},
        {"OnInt", Value(2.9f), "int 2"}, // numbers convert; float to int truncates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        Button* b = widget<Button>("button");
        b->onClick.addPersistentListener(*handlers, c.op, c.arg);
        // handlers lives on through all cases, so the previous line is cleared. The button is new
        // in each pass and carries just this one binding.
        handlers->calls.clear();
        LogCapture log;
        EXPECT_TRUE(b->click());
        EXPECT_EQ(handlers->calls, std::vector<std::string>{c.expected});
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(UiFixture, ButtonDropsAWrongArgumentOrAMissingOperationWithOneLogLine) {
    Button* b = widget<Button>("button");
    // "seven" cannot become an int and 1.5 cannot become a bool, so those two calls are dropped
    // during the click. The last binding is valid and must still run, which shows that a failed
    // listener does not stop the ones after it.
    b->onClick.addPersistentListener(*handlers, "OnInt", Value("seven"));
    b->onClick.addPersistentListener(*handlers, "OnBool", Value(1.5f));
    b->onClick.addPersistentListener(*handlers, "NoSuchHandler");
    b->onClick.addPersistentListener(*handlers, "OnNone");
    LogCapture log;
    b->click();
    EXPECT_EQ(handlers->calls, std::vector<std::string>{"none"});
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.count("'OnInt' on 'handlers'"), 1);
    EXPECT_EQ(log.count("'OnBool' on 'handlers'"), 1);
    EXPECT_EQ(log.count("'NoSuchHandler'"), 1);
}

TEST_F(UiFixture, ButtonRunsPersistentThenRuntimeListenersAndSkipsARemovedTarget) {
    Button* b = widget<Button>("button");
    std::vector<std::string> order;
    GameObject& other = tw.object("other");
    auto* gone = other.addComponent<Handlers>();
    b->onClick.addPersistentListener(*gone, "OnNone");
    // Added before the second persistent listener but expected to run after it: by then handlers
    // has one recorded call, so the entry reads "runtime:1". Running in plain order of addition
    // would give "runtime:0".
    b->onClick.addListener([&] { order.push_back("runtime:" + std::to_string(handlers->calls.size())); });
    b->onClick.addPersistentListener(*handlers, "OnNone");
    destroy(&other);
    // A frame passes between destroy and click, so the target is gone when the event reaches its
    // binding.
    tw.frame();
    LogCapture log;
    b->click();
    EXPECT_EQ(order, std::vector<std::string>{"runtime:1"});
    // A destroyed target is skipped silently, unlike a missing operation, which costs a log line.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(UiFixture, ButtonThatCannotBeOperatedDoesNothing) {
    Button* b = widget<Button>("button");
    b->onClick.addPersistentListener(*handlers, "OnNone");
    b->interactable = false;
    EXPECT_FALSE(b->click());
    // Each obstacle is lifted before the next one is set, so every refused click has exactly one
    // cause: the button itself, the group on its parent, or the inactive object.
    b->interactable = true;
    auto* group = panel.addComponent<CanvasGroup>();
    group->interactable = false;
    EXPECT_FALSE(b->click());
    group->interactable = true;
    b->gameObject().setActive(false);
    EXPECT_FALSE(b->click());
    EXPECT_TRUE(handlers->calls.empty());
    b->onClick.invoke(); // content code may still run the event directly
    // One call shows that the checks belong to click and not to the event, and that the refused
    // clicks were not kept for later.
    EXPECT_EQ(handlers->calls.size(), 1u);
}

TEST_F(UiFixture, SliderNotifiesOnlyWhenItsStoredValueChanges) {
    Slider* s = widget<Slider>("slider");
    std::vector<float> seen;
    s->onValueChanged.addListener([&](float v) { seen.push_back(v); });
    s->setMaxValue(5);
    // value is what must be stored after clamping to 0..5, and expectEvent depends on whether the
    // stored value changed. For example, after the silent step to 4, asking for 9 stores 5 and
    // sends 5, while repeating 2.5 sends nothing.
    struct Step {
        bool notify;
        float set;
        float value;
        bool expectEvent;
    } steps[] = {
        {true, 2.5f, 2.5f, true},   {true, 2.5f, 2.5f, false}, {false, 4.0f, 4.0f, false},
        {true, 9.0f, 5.0f, true},   {true, -1.0f, 0.0f, true}, {false, 3.0f, 3.0f, false},
    };
    for (const Step& st : steps) {
        std::size_t before = seen.size();
        st.notify ? s->setValue(st.set) : s->setValueWithoutNotify(st.set);
        EXPECT_EQ(s->value(), st.value);
        EXPECT_EQ(seen.size(), before + (st.expectEvent ? 1 : 0)) << "set " << st.set;
        if (st.expectEvent) {
            EXPECT_EQ(seen.back(), st.value);
        }
    }
    s->setWholeNumbers(true);
    // 1.6 rounds to 2, and 2 in a range of 0 to 5 gives the normalized value 0.4.
    s->setValue(1.6f);
    EXPECT_EQ(s->value(), 2.0f);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.4f);
    s->setMaxValue(1); // re-clamps, with notification
    EXPECT_EQ(s->value(), 1.0f);
    EXPECT_EQ(seen.back(), 1.0f);
}

TEST_F(UiFixture, SliderAndToggleHandOverTheirValueToBoundOperations) {
    Slider* s = widget<Slider>("slider");
    // Bound without a constant, so OnFloat receives the slider's new value; OnNone takes no
    // parameter and runs all the same.
    s->onValueChanged.addPersistentListener(*handlers, "OnFloat");
    s->onValueChanged.addPersistentListener(*handlers, "OnNone");
    Toggle* t = widget<Toggle>("toggle");
    t->onValueChanged.addPersistentListener(*handlers, "OnBool");
    // A constant given with the binding replaces the event's own value: the toggle reports false,
    // yet OnString receives "fixed".
    t->onValueChanged.addPersistentListener(*handlers, "OnString", Value("fixed"));

    s->setValue(0.25f);
    t->setIsOn(false);     // on by default: notifies
    t->setIsOnWithoutNotify(true);
    t->setIsOn(true);      // unchanged: nothing
    EXPECT_TRUE(t->click()); // flips to off
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(handlers->calls, (std::vector<std::string>{"float 0.250000", "none", "bool false", "string fixed",
                                                         "bool false", "string fixed"}));
}

TEST_F(UiFixture, DropdownKeepsItsValueWithinItsOptions) {
    Dropdown* d = widget<Dropdown>("quality");
    Text* caption = widget<Text>("caption");
    d->captionText = caption;
    std::vector<int> seen;
    d->onValueChanged.addListener([&](int v) { seen.push_back(v); });
    d->setValue(2); // no options: unchanged
    EXPECT_EQ(d->value(), 0);
    // The caption follows at once because the current value 0 now has an option, but no event is
    // sent: seen has no entry for this step.
    d->addOptions({" Low", " Medium", "High"});
    EXPECT_EQ(caption->text, " Low");
    d->setValue(7);
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(caption->text, "High");
    // Moves the value to 1 silently so that select(0) is a real change and sends its event.
    d->setValueWithoutNotify(1);
    EXPECT_TRUE(d->select(0));
    // select refuses an index beyond the options, whereas setValue(7) above was clamped to the
    // last one, 2.
    EXPECT_FALSE(d->select(3));
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));
}

TEST_F(UiFixture, InputFieldCountsCharactersAndEndsEdits) {
    InputField* f = widget<InputField>("chat");
    std::vector<std::string> changed, ended;
    f->onValueChanged.addListener([&](const std::string& s) { changed.push_back(s); });
    f->onEndEdit.addListener([&](const std::string& s) { ended.push_back(s); });
    f->setCharacterLimit(4);
    EXPECT_FALSE(f->isFocused());
    // The newline and the control character are dropped and the rest is cut to four characters.
    // The literal is split because a hex escape swallows all hex digits after it, and c, d, e and
    // f are hex digits.
    EXPECT_TRUE(f->type("ab\n\x01" "cd" "ef"));
    EXPECT_TRUE(f->isFocused());
    EXPECT_EQ(f->text(), "abcd");
    f->setText("лагерь"); // six two-byte characters, cut to four whole ones
    EXPECT_EQ(f->text(), "лаге");
    f->submit();
    EXPECT_FALSE(f->isFocused());
    f->submit(); // not editing: no second end
    // Typing several characters in one call reports once, with the filtered and cut text, not once
    // per character.
    EXPECT_EQ(changed, (std::vector<std::string>{"abcd", "лаге"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"лаге"}));
    f->interactable = false;
    EXPECT_FALSE(f->type("x"));
    EXPECT_EQ(f->text(), "лаге");
}

TEST_F(UiFixture, AnInputFieldShowsItsPlaceholderExactlyWhileItIsEmpty) {
    InputField* f = widget<InputField>("name");
    GameObject& hint = tw.object("Placeholder");
    hint.transform().setParent(&f->transform());
    auto* hintText = hint.addComponent<Text>();
    hintText->text = "Enter NickName";
    f->setPlaceholder(&hint);
    EXPECT_TRUE(hint.activeSelf());
    // Setting text without notification skips the listeners but still has to update the
    // placeholder.
    f->setTextWithoutNotify("stale");
    EXPECT_FALSE(hint.activeSelf()) << "a text set by a screen hides it";
    f->setText("");
    EXPECT_TRUE(hint.activeSelf());
    // The final text check relies on this change: the field may switch the placeholder on and off
    // but must leave its text alone.
    hintText->text = "Введите ник"; // a screen translates it while it shows
    ASSERT_TRUE(f->type("ab"));
    EXPECT_FALSE(hint.activeSelf()) << "typing hides it";
    f->backspace();
    EXPECT_FALSE(hint.activeSelf());
    f->backspace();
    EXPECT_TRUE(hint.activeSelf()) << "erasing the last character shows it again";
    EXPECT_EQ(hintText->text, "Введите ник");
    // Set without setPlaceholder, the field shows the right state once it is enabled.
    InputField* g = widget<InputField>("room");
    g->setTextWithoutNotify("Room 1");
    GameObject& other = tw.object("Other Placeholder");
    other.addComponent<Text>();
    g->placeholder = Ref<GameObject>(&other);
    g->gameObject().setActive(false);
    g->gameObject().setActive(true);
    EXPECT_FALSE(other.activeSelf());
}

} // namespace
} // namespace kv
