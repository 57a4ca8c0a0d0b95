/*
 * Walks one advert through idle, loading, loaded, showing and back to idle, firing events on the
 * way. load and show set the time a reply is due; beginFrame, or the call itself when
 * config.immediate is set, finishes the step. A failed load goes straight back to idle.
 */
#include "engine/services/RewardedAd.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace kv {

RewardedAd& RewardedAd::instance() { return World::current()->system<RewardedAd>(); }

double RewardedAd::now() const { return world_->time().unscaledTime; }

void RewardedAd::initialize(const std::string& appId) {
    initialized_ = true;
    Log::info("adverts: initialised for application '" + appId + "'");
}

void RewardedAd::load(const std::string& adUnitId) {
    if (state_ == State::Loading || state_ == State::Showing) return;
    unit_ = adUnitId;
    ++loads_;
    state_ = State::Loading;
    dueAt_ = now() + config.loadSeconds;
    if (config.immediate) finishLoad();
}

void RewardedAd::show() {
    if (state_ != State::Loaded) {
        Log::warning("adverts: show was asked before a video had loaded");
        return;
    }
    ++shows_;
    state_ = State::Showing;
    dueAt_ = now() + config.watchSeconds;
    onOpening.fire();
    if (config.immediate && state_ == State::Showing) finishShow();
}

void RewardedAd::finishLoad() {
    if (!initialized_ || config.failLoad) {
        state_ = State::Idle;
        onFailedToLoad.fire(initialized_ ? config.failureReason : std::string("Not initialised"));
        return;
    }
    // The state changes before the event fires, so a handler can call show from onLoaded.
    state_ = State::Loaded;
    onLoaded.fire();
}

void RewardedAd::finishShow() {
    // Idle comes first so that a handler of either event can load the next video; the reward is
    // announced before the close.
    state_ = State::Idle;
    if (config.watchToEnd) {
        ++rewards_;
        onRewarded.fire(config.reward);
    }
    onClosed.fire();
}

void RewardedAd::beginFrame() {
    if (state_ == State::Loading && now() >= dueAt_ - 1e-6) finishLoad();
    // A video shown from the loaded handler starts its own wait.
    if (state_ == State::Showing && now() >= dueAt_ - 1e-6) finishShow();
}

} // namespace kv
