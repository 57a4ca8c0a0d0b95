#pragma once
// A push button. onClick runs when a player (a pointer click, click()) presses it while it can
// be operated; invoking onClick directly runs it regardless.

#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace kv {

class Button : public Selectable, public PointerClickHandler {
public:
    UiEvent<> onClick;

    // Presses the button as a player would; false (and nothing runs) when it cannot be operated.
    bool click();
    void onPointerClick(PointerEventData& e) override;
};

} // namespace kv
