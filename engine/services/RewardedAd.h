#pragma once
// The rewarded-video advert of the current world: a stand-in for the advertising service with
// the same shape (initialise, load, ask whether loaded, show, and the loaded / failed /
// opening / rewarded / closed events). Replies arrive in frame step 1, like network events,
// after delays in unscaled seconds that tests and bots set in `config` (or at once, inside the
// call, with `config.immediate`).

#include <cstdint>
#include <string>

#include "engine/core/Subsystem.h"
#include "engine/services/ServiceEvent.h"

namespace kv {

class World;

struct AdReward {
    std::string type = "coins";
    int amount = 1;
};

struct RewardedAdConfig {
    float loadSeconds = 1.0f;     // from load() to loaded (or failed)
    float watchSeconds = 5.0f;    // from show() to closed
    bool failLoad = false;        // every load fails
    std::string failureReason = "No fill";
    bool watchToEnd = true;       // false: the viewer closes early and earns nothing
    AdReward reward;
    bool immediate = false;       // replies inside the calls, no waiting
};

class RewardedAd : public Subsystem {
public:
    explicit RewardedAd(World& world) : world_(&world) {}
    // The current world's advert.
    static RewardedAd& instance();

    RewardedAdConfig config;

    ServiceEvent<> onLoaded;
    ServiceEvent<const std::string&> onFailedToLoad;
    ServiceEvent<> onOpening;
    ServiceEvent<const AdReward&> onRewarded;
    ServiceEvent<> onClosed;

    void initialize(const std::string& appId);
    bool initialized() const { return initialized_; }
    // Starts loading a video for the advert unit; ignored while one is loading or showing.
    void load(const std::string& adUnitId);
    bool isLoaded() const { return state_ == State::Loaded; }
    bool isShowing() const { return state_ == State::Showing; }
    // Plays the loaded video; without one it is reported and nothing happens.
    void show();

    std::uint64_t loads() const { return loads_; }
    std::uint64_t shows() const { return shows_; }
    std::uint64_t rewards() const { return rewards_; }
    const std::string& adUnitId() const { return unit_; }

    int order() const override { return 50; }
    void beginFrame() override;

private:
    enum class State { Idle, Loading, Loaded, Showing };
    void finishLoad();
    void finishShow();
    double now() const;

    World* world_;
    State state_ = State::Idle;
    bool initialized_ = false;
    double dueAt_ = 0;
    std::string unit_;
    std::uint64_t loads_ = 0, shows_ = 0, rewards_ = 0;
};

} // namespace kv
