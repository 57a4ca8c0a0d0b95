#pragma once
// A garage page of up to five carried guns: one child shows at a time; the buttons `one` to
// `five` show child 0 to 4 and `ConfirmButton` stores the shown index in "GUNNBBSelected".

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;

class pick_up_gun : public Component {
    KV_OPERATIONS(pick_up_gun)
public:
    // The page's children, collected when it starts.
    std::vector<Ref<GameObject>> guns;
    // The child shown.
    int index = 0;

    void start() override;

    void one();
    void two();
    void three();
    void four();
    void five();
    void ConfirmButton();

private:
    void show(int i);
};

} // namespace kv
