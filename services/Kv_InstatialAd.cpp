/*
 * Runs one rewarded-advert request at a time for the shop button. A click registers four handlers
 * on the shared RewardedAd and asks it to load. The loaded handler shows the video, the rewarded
 * handler adds the money, and the closed or failed handler removes the registrations and gives the
 * button back. subscribed_ marks the request as running from the click until one of those two
 * endings, or until the component is destroyed.
 */
#include "services/Kv_InstatialAd.h"

#include <algorithm>
#include <limits>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/RewardedAd.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "garage/Character.h"
#include "localisation/Texts.h"

namespace kv {

void Kv_InstatialAd::describe(Operations<Kv_InstatialAd>& ops) {
    ops.message("OnGetMorePointsClicked", &Kv_InstatialAd::OnGetMorePointsClicked);
    ops.message("HandleOnRewardedAdLoaded", &Kv_InstatialAd::HandleOnRewardedAdLoaded);
    ops.message("HandleOnAdRewarded", &Kv_InstatialAd::HandleOnAdRewarded);
    ops.message("HandleOnRewardedAdClosed", &Kv_InstatialAd::HandleOnRewardedAdClosed);
}

void Kv_InstatialAd::start() {
    kv_Instance = Ref<Kv_InstatialAd>(this);
    RewardedAd::instance().initialize(idApp);
}

// The handlers capture this, so they have to leave the shared RewardedAd before the component
// goes.
void Kv_InstatialAd::onDestroy() { unsubscribe(); }

void Kv_InstatialAd::subscribe() {
    RewardedAd& ad = RewardedAd::instance();
    loadedId_ = ad.onLoaded.add(this, [this] { HandleOnRewardedAdLoaded(); });
    rewardedId_ = ad.onRewarded.add(this, [this](const AdReward&) { HandleOnAdRewarded(); });
    closedId_ = ad.onClosed.add(this, [this] { HandleOnRewardedAdClosed(); });
    failedId_ = ad.onFailedToLoad.add(this, [this](const std::string& why) { HandleOnRewardedAdFailedToLoad(why); });
    subscribed_ = true;
}

// The four ids mean something only while subscribed_ is set, so a call with no request running,
// such as destruction after a close, removes nothing.
void Kv_InstatialAd::unsubscribe() {
    if (!subscribed_) return;
    RewardedAd& ad = RewardedAd::instance();
    ad.onLoaded.remove(loadedId_);
    ad.onRewarded.remove(rewardedId_);
    ad.onClosed.remove(closedId_);
    ad.onFailedToLoad.remove(failedId_);
    subscribed_ = false;
}

void Kv_InstatialAd::label(bool loading) {
    if (!BtnReward) return;
    Text* text = BtnReward->gameObject().getComponentInChildren<Text>(true);
    if (!text) return;
    // Any other stored value leaves the label as it is.
    if (const auto language = texts::languageNamed(Settings::getString(names::key::Langauge.name)))
        text->text = std::string(texts::shopTexts().text(loading ? "rewardLoading" : "reward", *language));
}

void Kv_InstatialAd::giveButtonBack() {
    if (BtnReward) BtnReward->interactable = true;
    label(false);
}

void Kv_InstatialAd::OnGetMorePointsClicked() {
    // One request at a time; the handlers of an earlier one go first, so no reward counts twice.
    if (subscribed_) return;
    if (BtnReward) BtnReward->interactable = false;
    // The handlers are registered before the load is asked for, so that its result cannot arrive
    // unheard.
    subscribe();
    RewardedAd::instance().load(idReward);
    label(true);
}

void Kv_InstatialAd::HandleOnRewardedAdLoaded() {
    RewardedAd& ad = RewardedAd::instance();
    if (ad.isLoaded()) ad.show();
}

// Only adds the money. The registrations and the disabled button stay as they are until the advert
// closes.
void Kv_InstatialAd::HandleOnAdRewarded() {
    if (Character* shop = _Charater.get()) {
        shop->credit(kReward);
        _money = shop->money;
        return;
    }
    // Without the shop the reward still reaches the stored balance.
    const long long sum = static_cast<long long>(Settings::getInt(names::key::Money.name)) + kReward;
    // The sum is made in long long so that it cannot overflow before the clamp: a stored
    // 2147483640 plus 50 is held at 2147483647, and a negative sum becomes 0.
    _money = static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
    Settings::setInt(names::key::Money.name, _money);
}

void Kv_InstatialAd::HandleOnRewardedAdClosed() {
    unsubscribe();
    giveButtonBack();
}

void Kv_InstatialAd::HandleOnRewardedAdFailedToLoad(const std::string& reason) {
    Log::info("the advert did not load: " + reason);
    unsubscribe();
    giveButtonBack();
}

} // namespace kv
