#pragma once
// The skin shop: three soldier skins (the first free, the others 500 each) and eight vehicle
// paints (the first three free, the others 100 each), bought with the balance that rewarded
// adverts fill. A purchase takes the money and marks the item owned in the same frame, so the
// store commits both or neither; nothing paid can be chosen before it is owned.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class Text;

class Character : public Component {
    KV_OPERATIONS(Character)
public:
    static constexpr int kSkinPrice = 500;
    static constexpr int kPaintPrice = 100;

    Ref<Text> Money;                     // shows the balance
    int money = 0;                       // the balance
    std::vector<Ref<GameObject>> characterList; // the skin previews: this object's children
    int index = 0;                       // the preview shown
    Ref<GameObject> true1, true2, true3; // "selected" marks of the three skins
    std::vector<Ref<GameObject>> carskinTrue;      // "selected" marks of paints 1 to 8
    std::vector<Ref<GameObject>> carskinlock;      // lock icons of paints 4 to 8
    std::vector<Ref<GameObject>> characterskinlock; // lock icons of skins 2 and 3
    bool One = false; // not read
    bool TWO = false, THREE = false; // skins 2 and 3 owned
    bool carskin1 = true, carskin2 = true, carskin3 = true; // free paints offered
    bool carskin4 = false, carskin5 = false, carskin6 = false, carskin7 = false, carskin8 = false; // owned
    Ref<GameObject> buy; // shown when the balance is too low

    void start() override;
    void update() override;

    void one();
    void two();
    void three();
    // Paint button k (1 to 8) passing the paint number it stands for.
    void paint(int k, int carskin);
    void ConfirmButton();
    void OpenBuy();
    void closeBuy();

    // Adds to the balance (a reward) and stores it, never past the largest balance.
    void credit(int amount);

private:
    template <int K> void skinOp(int carskin) { paint(K, carskin); }
    bool* paintFlag(int k);
    void showPreview(int i);
    void showOnly(const std::vector<Ref<GameObject>>& marks, int i);
    void showSkinMark(int skin);
    // Takes `price` if the balance allows; otherwise opens `buy` and returns false.
    bool pay(int price);
};

} // namespace kv
