/*
 * Answers sign-in requests for the current world: authenticate settles the result at once and
 * delivers it either inside the call or from beginFrame, when the delay has passed. Both ways end
 * in complete, which updates the signed-in flag and then runs the callback. Unless initialize and
 * activate both came first, the result is NotInitialized.
 */
#include "engine/services/GameServices.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace kv {

std::string_view signInStatusName(SignInStatus s) {
    switch (s) {
    case SignInStatus::Success: return "Success";
    case SignInStatus::Canceled: return "Canceled";
    case SignInStatus::NetworkError: return "NetworkError";
    case SignInStatus::InternalError: return "InternalError";
    case SignInStatus::NotInitialized: return "NotInitialized";
    case SignInStatus::Failed: return "Failed";
    }
    return "Failed";
}

GameServices& GameServices::instance() { return World::current()->system<GameServices>(); }

void GameServices::initialize(const GameServicesClientConfig&) { initialized_ = true; }

void GameServices::authenticate(SignInMode mode, std::function<void(SignInStatus)> done, Component* owner) {
    ++attempts_;
    lastMode_ = mode;
    // Fixed here, so initialising or activating while the reply waits does not change it.
    SignInStatus status = initialized_ && active_ ? config.nextStatus : SignInStatus::NotInitialized;
    Pending p{world_->time().unscaledTime + config.delaySeconds, status, std::move(done), Ref<Component>(owner),
              owner != nullptr};
    if (config.immediate) complete(std::move(p));
    else pending_.push_back(std::move(p));
}

void GameServices::complete(Pending p) {
    // Set before the owner check: the sign-in counts even when nobody is left to hear of it.
    authenticated_ = p.status == SignInStatus::Success;
    if (p.owned && !p.owner) return;
    if (p.done) p.done(p.status);
}

void GameServices::signOut() {
    authenticated_ = false;
    pending_.clear(); // a sign-in still under way is abandoned
}

void GameServices::beginFrame() {
    const double now = world_->time().unscaledTime;
    // Due replies leave pending_ before a callback runs, because a callback may call authenticate
    // or signOut and change the list.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (now >= it->dueAt - 1e-6) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due) complete(std::move(p));
}

} // namespace kv
