/*
 * Splits a page into shared behaviour and constant data. The macro near the end makes a class over
 * OptionPageOf, whose template argument is a PageSpec row, and that class hands the row's address
 * to the OptionPage base. describePage turns the row's handler names into messages, so a button's
 * message reaches pick or pickLabelled, and from there select or selectLabelled with a child
 * index. A new page needs a row and a macro line of the same name.
 */
#pragma once
// The option list page: a page object whose children are alternatives (vehicle variants, guns,
// characters), one shown at a time. Its buttons switch the child shown; Confirm stores the
// shown index under the page's key and, on some pages, opens the next garage scene. Every page
// of the garage is this one component with a row of `garage::kOptionPages`; each page keeps
// its own class name, a thin type over its row.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "battle/names.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;

namespace garage {

// Binds one button message to a child index counted from 0. describePage can bind indexes 0 to 9
// only and passes over a handler outside that range, leaving its message unregistered.
struct PageHandler {
    const char* name;
    int child;
};

struct PageSpec {
    const char* className;
    const char* key;
    // The span doesn't own its handlers, so it must view an array that lives as long as the
    // program, as the inline constexpr arrays below do.
    std::span<const PageHandler> handlers;
    const char* confirmScene = nullptr; // null: Confirm only stores
    // The vehicle pages of the character screen: each handler passes a label stored under
    // "Playerskins" and stores the index at once, before Confirm.
    bool storesAtOnce = false;
};

} // namespace garage

class OptionPage : public Component {
public:
    // The page's children in child order, collected at start.
    std::vector<Ref<GameObject>> characterList;
    // The child shown.
    int index = 0;

    const garage::PageSpec& spec() const { return *spec_; }

    void start() override;
    // Shows child k (the page's button for it). A page with exactly k children shows child 0;
    // a page with fewer does nothing.
    void select(int k);
    void selectLabelled(int k, const std::string& skinIndex);
    void ConfirmButton();

protected:
    // Keeps only the address of the row, so the row must outlive the component. Being protected,
    // the constructor leaves creation to the derived page types.
    explicit OptionPage(const garage::PageSpec& spec) : spec_(&spec) {}
    template <int K> void pick() { select(K); }
    template <int K> void pickLabelled(std::string label) { selectLabelled(K, label); }
    template <class T> static void describePage(Operations<T>& ops, const garage::PageSpec& spec);

private:
    GameObject* child(int i) const;
    const garage::PageSpec* spec_;
};

// The row is a reference template argument, so it must have static storage; two rows give two
// distinct types even when their contents match.
template <const garage::PageSpec& S>
class OptionPageOf : public OptionPage {
    KV_OPERATIONS(OptionPageOf)
public:
    OptionPageOf() : OptionPage(S) {}
};

template <class T>
void OptionPage::describePage(Operations<T>& ops, const garage::PageSpec& spec) {
    using Plain = void (T::*)();
    using Labelled = void (T::*)(std::string);
    // Both tables need an entry for each index below kMost. To allow an eleventh child, raise this
    // to 11 and add the pick and pickLabelled entries for 10; an entry left out would be a null
    // member pointer that the range check below lets through.
    constexpr int kMost = 10;
    // A handler's child is known only while looping, but a template argument must be a constant,
    // so this table maps one to the other. The handler {"ToggleTrue", 1} takes plain[1], which
    // runs select(1).
    static constexpr Plain plain[kMost] = {&T::template pick<0>, &T::template pick<1>, &T::template pick<2>,
                                           &T::template pick<3>, &T::template pick<4>, &T::template pick<5>,
                                           &T::template pick<6>, &T::template pick<7>, &T::template pick<8>,
                                           &T::template pick<9>};
    // The same map for handlers that carry a string. On CharacterSelection5, "four" has child 3,
    // so its message runs selectLabelled(3, label).
    static constexpr Labelled labelled[kMost] = {
        &T::template pickLabelled<0>, &T::template pickLabelled<1>, &T::template pickLabelled<2>,
        &T::template pickLabelled<3>, &T::template pickLabelled<4>, &T::template pickLabelled<5>,
        &T::template pickLabelled<6>, &T::template pickLabelled<7>, &T::template pickLabelled<8>,
        &T::template pickLabelled<9>};
    for (const garage::PageHandler& h : spec.handlers) {
        if (h.child < 0 || h.child >= kMost) continue;
        if (spec.storesAtOnce) ops.message(h.name, labelled[h.child]);
        else ops.message(h.name, plain[h.child]);
    }
    ops.message("ConfirmButton", static_cast<void (T::*)()>(&T::ConfirmButton));
}

template <const garage::PageSpec& S>
void OptionPageOf<S>::describe(Operations<OptionPageOf>& ops) {
    describePage(ops, S);
}

namespace garage {

// The pages' rows, one per class name.
inline constexpr PageHandler kFalseTrue[] = {{"ToggleFalse", 0}, {"ToggleTrue", 1}};
// Shared by pages with different numbers of buttons, which take a prefix through firstOf. Keep the
// order, since reordering changes which buttons those pages get.
inline constexpr PageHandler kOneToTen[] = {{"one", 0},  {"two", 1},   {"three", 2}, {"four", 3}, {"five", 4},
                                            {"six", 5},  {"seven", 6}, {"eight", 7}, {"nine", 8}, {"ten", 9}};
inline constexpr PageHandler kKvcGuns[] = {{"ToggleKVC", 0}, {"ToggleMitshi", 1}, {"ToggleKAT", 2}, {"Toggleone", 3},
                                           {"Toggletwo", 4}, {"Togglethree", 5},  {"Togglefour", 6}};
// The same message can mean another child here than in kKvcGuns: Togglezpu takes child 3, so
// Toggleone is 4 here but 3 there.
inline constexpr PageHandler kCruiserGuns[] = {{"ToggleKVC", 0}, {"ToggleMitshi", 1}, {"ToggleKAT", 2},
                                               {"Togglezpu", 3}, {"Toggleone", 4},    {"Toggletwo", 5},
                                               {"Togglethree", 6}};
inline constexpr PageHandler kCharacterSelection[] = {
    {"ToggleKVC", 0},    {"ToggleMitshi", 1},           {"ToggleCrusier", 2},
    {"ToggleTF", 3},     {"ToggleSerlion", 4},          {"ToggleTundra", 5},
    {"ToggleToyota_Hilux_2013", 6}, {"ToggleToyota_Hilux_2016", 7}, {"ToggleModara3", 8}};

// n must not exceed all.size(), as std::span::first requires. firstOf(kOneToTen, 3) gives "one",
// "two" and "three", hence children 0 to 2; the result views the original array and copies
// nothing.
constexpr std::span<const PageHandler> firstOf(std::span<const PageHandler> all, std::size_t n) { return all.first(n); }

inline constexpr const char* kSelection = names::scene::Selection2_1;
inline constexpr const char* kFinal = names::scene::testOneCarFinal;
inline constexpr const char* kOneCar1 = names::scene::testOneCar1;

namespace page {
inline constexpr PageSpec Toyota1997_next{"Toyota1997_next", "Toyota1997_next", kFalseTrue, kSelection};
inline constexpr PageSpec Toyota1997_next1{"Toyota1997_next1", "Toyota1997_next1", kFalseTrue};
inline constexpr PageSpec Toyota_24_next{"Toyota_24_next", "Toyota_24_next", kFalseTrue, kFinal};
inline constexpr PageSpec Toyota_24_next1{"Toyota_24_next1", "Toyota_24_next1", kFalseTrue};
inline constexpr PageSpec Toyota_271_next{"Toyota_271_next", "Toyota_271_next", kFalseTrue, kFinal};
inline constexpr PageSpec Toyota_271_next1{"Toyota_271_next1", "Toyota_271_next1", kFalseTrue};
inline constexpr PageSpec Toyota_272_next{"Toyota_272_next", "Toyota_272_next", kFalseTrue, kFinal};
inline constexpr PageSpec Toyota_272_next1{"Toyota_272_next1", "Toyota_272_next1", kFalseTrue};
inline constexpr PageSpec KVC_next{"KVC_next", "KVC_next", kFalseTrue, kFinal};
// Unlike the other rows whose names end in next1, this one names a scene for Confirm.
inline constexpr PageSpec KVC_next1{"KVC_next1", "KVC_next1", kFalseTrue, kFinal};
inline constexpr PageSpec Modara_next{"Modara_next", "Modara_next", kFalseTrue, kFinal};
inline constexpr PageSpec Modara_next1{"Modara_next1", "Modara_next1", kFalseTrue};
inline constexpr PageSpec Mtishi_next{"Mtishi_next", "Mtishi_next", kFalseTrue, kFinal};
inline constexpr PageSpec Mtishi_next1{"Mtishi_next1", "Mtishi_next1", kFalseTrue};
inline constexpr PageSpec Pickup_next{"Pickup_next", "Pickup_next", kFalseTrue, kFinal};
inline constexpr PageSpec Pickup_next1{"Pickup_next1", "Pickup_next1", kFalseTrue};
inline constexpr PageSpec Serlion_next{"Serlion_next", "Serlion_next", kFalseTrue, kFinal};
inline constexpr PageSpec Serlion_next1{"Serlion_next1", "Serlion_next1", kFalseTrue};
// Here the key isn't the class name. Several gun keys differ by a letter or two, such as
// GUNNSelected, GUNNNSelected and GUNNNNSelected, so copy them exactly: a changed key leaves the
// stored choice under the old one.
inline constexpr PageSpec Toyota_16_Guns_Listt{"Toyota_16_Guns_Listt", "GUNNASelected", firstOf(kOneToTen, 3)};
inline constexpr PageSpec Toyota_1997_Guns_Listt{"Toyota_1997_Guns_Listt", "GUNNNNSelected", firstOf(kOneToTen, 5)};
inline constexpr PageSpec Toyota_2013_Guns_Listt{"Toyota_2013_Guns_Listt", "GUNNBSelected", firstOf(kOneToTen, 3)};
inline constexpr PageSpec Toyota_24_2006_Guns_Listt{"Toyota_24_2006_Guns_Listt", "GUNNMSelected",
                                                    firstOf(kOneToTen, 6)};
inline constexpr PageSpec Toyota_24_Serlion_M{"Toyota_24_Serlion_M", "GUNNMMMSelected", firstOf(kOneToTen, 6)};
inline constexpr PageSpec KVC_Guns_Listt{"KVC_Guns_Listt", "GUNNSelected", firstOf(kOneToTen, 3)};
// Shares its key with KVC_Guns_Listt, so a Confirm on either page replaces the index the other
// stored.
inline constexpr PageSpec KVC_Guns_List{"KVC_Guns_List", "GUNNSelected", kKvcGuns, kOneCar1};
inline constexpr PageSpec Modara_Guns_Listt{"Modara_Guns_Listt", "GUNNPSelected", firstOf(kOneToTen, 2)};
inline constexpr PageSpec Mtishi_Guns_Listt{"Mtishi_Guns_Listt", "GUNNNSelected", firstOf(kOneToTen, 3)};
// Uses the key of the two CharacterSelection rows below, so an index stored here takes the place
// of theirs.
inline constexpr PageSpec cruser1997_Guns_List{"cruser1997_Guns_List", "CharacterSelected", kCruiserGuns, kOneCar1};
inline constexpr PageSpec CharacterSelection{"CharacterSelection", "CharacterSelected", kCharacterSelection};
// The only row with storesAtOnce set; the null scene is written out just to reach that fifth
// field.
inline constexpr PageSpec CharacterSelection5{"CharacterSelection5", "CharacterSelected", kOneToTen, nullptr, true};
// The level page: two options, confirmed into the garage.
inline constexpr PageSpec LeveL_1{"LeveL_1", names::key::LeveL_1.name, kFalseTrue, kSelection};
} // namespace page

} // namespace garage

// Name is used twice, as the new class in kv and as the row in garage::page, so a line below
// without a matching row doesn't compile.
#define KV_OPTION_PAGE(Name)                                                                        \
    class Name final : public OptionPageOf<garage::page::Name> {};

KV_OPTION_PAGE(Toyota1997_next)
KV_OPTION_PAGE(Toyota1997_next1)
KV_OPTION_PAGE(Toyota_24_next)
KV_OPTION_PAGE(Toyota_24_next1)
KV_OPTION_PAGE(Toyota_271_next)
KV_OPTION_PAGE(Toyota_271_next1)
KV_OPTION_PAGE(Toyota_272_next)
KV_OPTION_PAGE(Toyota_272_next1)
KV_OPTION_PAGE(KVC_next)
KV_OPTION_PAGE(KVC_next1)
KV_OPTION_PAGE(Modara_next)
KV_OPTION_PAGE(Modara_next1)
KV_OPTION_PAGE(Mtishi_next)
KV_OPTION_PAGE(Mtishi_next1)
KV_OPTION_PAGE(Pickup_next)
KV_OPTION_PAGE(Pickup_next1)
KV_OPTION_PAGE(Serlion_next)
KV_OPTION_PAGE(Serlion_next1)
KV_OPTION_PAGE(Toyota_16_Guns_Listt)
KV_OPTION_PAGE(Toyota_1997_Guns_Listt)
KV_OPTION_PAGE(Toyota_2013_Guns_Listt)
KV_OPTION_PAGE(Toyota_24_2006_Guns_Listt)
KV_OPTION_PAGE(Toyota_24_Serlion_M)
KV_OPTION_PAGE(KVC_Guns_Listt)
KV_OPTION_PAGE(KVC_Guns_List)
KV_OPTION_PAGE(Modara_Guns_Listt)
KV_OPTION_PAGE(Mtishi_Guns_Listt)
KV_OPTION_PAGE(cruser1997_Guns_List)
KV_OPTION_PAGE(CharacterSelection)
KV_OPTION_PAGE(CharacterSelection5)
KV_OPTION_PAGE(LeveL_1)
#undef KV_OPTION_PAGE

namespace garage {
// Every page by class name, for scene content and tests: adds that page's component.
struct RegisteredPage {
    const PageSpec* spec;
    OptionPage* (*add)(GameObject&);
};
std::span<const RegisteredPage> optionPages();
OptionPage* addOptionPage(GameObject& page, std::string_view className);
} // namespace garage

} // namespace kv
