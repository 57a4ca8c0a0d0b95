/*
 * Runs the skin and paint shop on a balance and ownership flags that start loads from the
 * settings. The buttons for paid items share one path: an item not yet owned goes through pay,
 * then its flag and stored copy are set, and last the selection is stored and marked. When pay
 * refuses, the handler returns before any selection is stored. Start has to run before the buttons
 * are used, since it also builds the preview list from the child objects.
 */
#include "garage/Character.h"

#include <algorithm>
#include <limits>
#include <string>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Text.h"
#include "garage/Paints.h"

namespace kv {

namespace {

void setActive(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

// An index outside the list does nothing, so callers can pass a position without checking how many
// objects the scene has set.
void setActive(const std::vector<Ref<GameObject>>& v, int i, bool on) {
    if (i >= 0 && i < static_cast<int>(v.size())) setActive(v[static_cast<std::size_t>(i)], on);
}

// Loading and buying both build the key here, so they agree on it: paint 4 is stored under
// "carskin4".
std::string paintKey(int k) { return "carskin" + std::to_string(k); }

} // namespace

void Character::describe(Operations<Character>& ops) {
    ops.message("one", &Character::one);
    ops.message("two", &Character::two);
    ops.message("three", &Character::three);
    // Button names count from 1 while the sequence counts from 0: K = 0 registers "skin1" with
    // skinOp<1>, K = 7 registers "skin8" with skinOp<8>.
    [&]<int... K>(std::integer_sequence<int, K...>) {
        (ops.message(("skin" + std::to_string(K + 1)).c_str(), &Character::skinOp<K + 1>), ...);
    }(std::make_integer_sequence<int, 8>{});
    ops.message("ConfirmButton", &Character::ConfirmButton);
    ops.message("OpenBuy", &Character::OpenBuy);
    ops.message("closeBuy", &Character::closeBuy);
}

// Paints count from 1, so paint 4 is flags[3]. A number outside 1 to 8 gives null, which paint
// takes as a refusal.
bool* Character::paintFlag(int k) {
    bool* flags[] = {&carskin1, &carskin2, &carskin3, &carskin4, &carskin5, &carskin6, &carskin7, &carskin8};
    return k >= 1 && k <= 8 ? flags[k - 1] : nullptr;
}

void Character::start() {
    index = Settings::getInt(names::key::Character.name);
    characterList.clear();
    for (Transform* c : transform().children()) characterList.emplace_back(&c->gameObject());
    for (auto& c : characterList) setActive(c, false);
    // An index the shop does not have falls back to the first preview. An empty shop gets no
    // warning, and the stored value is not rewritten here.
    if (index < 0 || index >= static_cast<int>(characterList.size())) {
        if (!characterList.empty())
            Log::oncePerScene(LogLevel::Warning, "Character-index",
                              "the stored shop preview " + std::to_string(index) + " is not in the shop; showing the first");
        index = 0;
    }
    setActive(characterList, index, true);

    money = Settings::getInt(names::key::Money.name);
    TWO = Settings::getInt(names::key::TWO.name) == 1;
    THREE = Settings::getInt(names::key::THREE.name) == 1;
    for (int k = 4; k <= 8; ++k) *paintFlag(k) = Settings::getInt(paintKey(k)) == 1;

    // The lock list begins at paint 4, so paint k has lock k - 4: paint 8 uses entry 4.
    for (int k = 4; k <= 8; ++k) setActive(carskinlock, k - 4, !*paintFlag(k));
    setActive(characterskinlock, 0, !TWO);
    Log::info(TWO ? "skinlock false" : "skinlock true");
    setActive(characterskinlock, 1, !THREE);

    const std::string skin = Settings::getString(names::key::playerSkin.name);
    if (skin == "player 1") showSkinMark(1);
    else if (skin == "player 2") showSkinMark(2);
    else if (skin == "player 3") showSkinMark(3);

    const int k = Settings::getInt(names::key::CarMaterials.name);
    if (k >= 1 && k <= 8) showOnly(carskinTrue, k - 1);
}

// The label is rewritten on every update, so pay and credit change only the number and need not
// refresh the text.
void Character::update() {
    if (Money) Money->text = std::to_string(money) + "$";
}

// The old preview must be hidden before index changes, because index is the only record of which
// one is showing.
void Character::showPreview(int i) {
    setActive(characterList, index, false);
    index = i;
    setActive(characterList, index, true);
}

void Character::showOnly(const std::vector<Ref<GameObject>>& marks, int i) {
    for (int j = 0; j < static_cast<int>(marks.size()); ++j) setActive(marks, j, j == i);
}

void Character::showSkinMark(int skin) {
    setActive(true1, skin == 1);
    setActive(true2, skin == 2);
    setActive(true3, skin == 3);
}

// A balance equal to the price is enough: 500 buys a skin and leaves 0. The lower balance is
// stored before returning true, so the caller must record the ownership right after, or the money
// is spent for nothing.
bool Character::pay(int price) {
    if (money < price) {
        setActive(buy, true);
        return false;
    }
    money -= price;
    Settings::setInt(names::key::Money.name, money);
    return true;
}

void Character::credit(int amount) {
    // The sum is taken in a wider type because it may not fit an int: 2147483600 + 100 is held at
    // 2147483647. A negative amount cannot take the balance below 0.
    const long long sum = static_cast<long long>(money) + amount;
    money = static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
    Settings::setInt(names::key::Money.name, money);
}

void Character::one() {
    showPreview(0);
    Settings::setInt(names::key::Character.name, 0);
    Settings::setString(names::key::playerSkin.name, "player 4");
    showSkinMark(1);
}

// The preview changes before the ownership test, so a skin can be looked at without buying it. If
// pay refuses, the stored skin and its mark stay as they were.
void Character::two() {
    showPreview(1);
    if (!TWO) {
        if (!pay(kSkinPrice)) return;
        TWO = true;
        Settings::setInt(names::key::TWO.name, 1);
    }
    Settings::setInt(names::key::Character.name, 1);
    Settings::setString(names::key::playerSkin.name, "player 2");
    showSkinMark(2);
    setActive(characterskinlock, 0, false);
}

void Character::three() {
    showPreview(2);
    if (!THREE) {
        if (!pay(kSkinPrice)) return;
        THREE = true;
        Settings::setInt(names::key::THREE.name, 1);
        setActive(characterskinlock, 1, false);
    }
    Settings::setInt(names::key::Character.name, 2);
    Settings::setString(names::key::playerSkin.name, "player 3");
    showSkinMark(3);
}

// The button number k decides the flag, the price, the lock and the mark, while carskin is the
// paint number that gets stored.
void Character::paint(int k, int carskin) {
    bool* owned = paintFlag(k);
    if (!owned) return;
    // Paints 1 to 3 are never sold: if the flag of one is off, its button does nothing. The others
    // are bought on the first press and only selected on later ones.
    if (k <= 3) {
        if (!*owned) return;
    } else if (!*owned) {
        if (!pay(kPaintPrice)) return;
        *owned = true;
        Settings::setInt(paintKey(k), 1);
        setActive(carskinlock, k - 4, false);
    }
    // A button may pass another paint than its own: a paid one still has to be bought first.
    if (!garage::paintOwned(carskin)) {
        Log::info("paint " + std::to_string(carskin) + " is not bought yet");
        return;
    }
    Settings::setInt(names::key::CarMaterials.name, carskin);
    showOnly(carskinTrue, k - 1);
}

void Character::ConfirmButton() { Settings::setInt(names::key::Character.name, index); }
void Character::OpenBuy() { setActive(buy, true); }
void Character::closeBuy() { setActive(buy, false); }

} // namespace kv
