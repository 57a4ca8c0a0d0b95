#pragma once
// The rewarded advert of the skin shop: its button loads a video, plays it once loaded, and
// credits 50 money when the advertising service reports the reward earned. A reward is credited
// once per completed video, never for one closed early or one that failed to load; a failed
// load gives the button back.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace kv {

class Button;
class Character;
struct AdReward;

class Kv_InstatialAd : public Component {
    KV_OPERATIONS(Kv_InstatialAd)
public:
    static constexpr int kReward = 50;
    static inline ClassWide<Ref<Kv_InstatialAd>> kv_Instance;

    Ref<Character> _Charater; // the shop whose balance the reward fills
    int _money = 0;           // the balance after the last reward
    std::string idApp = "korvane-app";
    std::string idReward = "korvane-reward-video";
    Ref<Button> BtnReward;

    void start() override;
    void onDestroy() override;

    void OnGetMorePointsClicked();
    void HandleOnRewardedAdLoaded();
    void HandleOnAdRewarded();
    void HandleOnRewardedAdClosed();
    void HandleOnRewardedAdFailedToLoad(const std::string& reason);

    bool waiting() const { return subscribed_; }

private:
    void subscribe();
    void unsubscribe();
    void label(bool loading);
    void giveButtonBack();
    bool subscribed_ = false;
    int loadedId_ = 0, rewardedId_ = 0, closedId_ = 0, failedId_ = 0;
};

} // namespace kv
