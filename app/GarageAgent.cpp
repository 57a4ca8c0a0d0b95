#include "app/GarageAgent.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Options.h"
#include "app/Play.h"
#include "battle/GameManager.h"
#include "battle/names.h"
#include "combat/Health.h"
#include "content/GarageContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "engine/render/Renderer.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "garage/Customization.h"
#include "garage/PaintApplier.h"
#include "garage/RandomGuns.h"

namespace kv::app {

namespace {

bool pending = false;

// A short pause before each press, as a player would take.
constexpr float kPause = 0.5f;
// What the bot chooses.
constexpr const char* kVehicle = "Toyota_24";
constexpr const char* kGun = "ZPU-23";
constexpr int kHeadgear = 7;
constexpr int kPaint = 5;
// Gives up on a step that never becomes possible (a button that never shows).
constexpr float kStepTimeout = 30;

Button* operable(World& w, const std::string& name) {
    GameObject* o = w.scene().find(name);
    Button* b = o ? o->getComponent<Button>() : nullptr;
    return b && b->canBeOperated() ? b : nullptr;
}

class GarageAgent : public PlayAgent {
public:
    explicit GarageAgent(bool visit) {
        if (!visit) return;
        pending = true;
        const std::string paint = std::to_string(kPaint);
        steps_ = {
            {0, "Garage"},
            {content::kGarageSelectionScene, std::string("Car ") + kVehicle},
            {content::kGarageSelectionScene, "Tab Weapons"},
            {content::kGarageSelectionScene, kGun},
            {content::kGarageSelectionScene, "Tab Soldier"},
            {content::kGarageSelectionScene, "Headgear " + std::to_string(kHeadgear)},
            {content::kGarageSelectionScene, "Tab Shop"},
            // Adverts until the paint is affordable: this step repeats itself.
            {content::kGarageSelectionScene, "Get Money", true},
            {content::kGarageSelectionScene, "Shop Paint " + paint},
            {content::kGarageSelectionScene, "Tab Paint"},
            {content::kGarageSelectionScene, "Paint " + paint},
            {content::kGarageSelectionScene, "Back To Menu"},
        };
    }
    ~GarageAgent() override { pending = false; }

    void beforeFrame(World& w) override {
        if (next_ >= steps_.size()) {
            // The visit ends once the menu is back, so the battle starts from there.
            if (pending && (w.scene().buildIndex() == 0 || gaveUp_)) pending = false;
            return;
        }
        stepTime_ += w.time().unscaledDeltaTime;
        const Step& s = steps_[next_];
        if (stepTime_ > kStepTimeout) {
            Log::warning("the garage bot gave up at '" + s.button + "'");
            gaveUp_ = true;
            finish();
            return;
        }
        if (w.scene().buildIndex() != s.scene || stepTime_ < kPause) return;
        if (s.untilAffordable && Settings::getInt(names::key::Money.name) >= kPaintPrice) {
            advance();
            return;
        }
        Button* b = operable(w, s.button);
        if (!b || !b->click()) return;
        if (s.untilAffordable) {
            ++adverts_;
            stepTime_ = 0; // the button comes back once the advert is over
            return;
        }
        advance();
    }

    void afterFrame(World& w, std::uint64_t) override {
        if (next_ < steps_.size() || !w.scene().findObjectOfType<GameManager>()) return;
        observe(w);
    }

    void summaryFields(World&, std::vector<std::pair<std::string, std::string>>& f) override {
        f.emplace_back("vehicle", vehicle_.empty() ? "-" : vehicle_);
        f.emplace_back("gun", gun_.empty() ? "-" : gun_);
        f.emplace_back("paint", std::to_string(Settings::getInt(names::key::CarMaterials.name)) +
                                    (painted_ ? " (on the vehicle)" : " (on taking the wheel)"));
        f.emplace_back("headgear", headgear_.empty() ? "-" : headgear_);
        f.emplace_back("money", std::to_string(Settings::getInt(names::key::Money.name)));
        f.emplace_back("adverts", std::to_string(adverts_));
        // Online: what the other players' soldiers wear on this screen.
        f.emplace_back("others headgear", othersHeadgear_.empty() ? "-" : othersHeadgear_);
    }

private:
    static constexpr int kPaintPrice = 100;
    struct Step {
        int scene;
        std::string button;
        bool untilAffordable = false;
    };

    void advance() {
        ++next_;
        stepTime_ = 0;
    }
    void finish() { next_ = steps_.size(); }

    // What the battle shows: the vehicle the manager kept, the weapon left on it, its paint and
    // the soldier's headgear.
    void observe(World& w) {
        GameManager* gm = w.scene().findObjectOfType<GameManager>();
        for (const Ref<GameObject>& car : gm->carsNamePrefab) {
            if (!car || car->isDestroyed() || !car->activeInHierarchy()) continue;
            vehicle_ = car->name();
            if (auto* guns = car->getComponentInChildren<RandomGunsToyota_2013>(true)) {
                gun_.clear();
                // The gun the truck shows (the others are removed, or hidden until the fitting decides).
                for (const Ref<GameObject>& g : guns->WeaponsCar)
                    if (g && !g->isDestroyed() && g->activeSelf()) gun_ += (gun_.empty() ? "" : "+") + g->name();
            }
            if (auto* paint = car->getComponentInChildren<PaintApplier>(true)) painted_ = paint->applied() != 0;
        }
        std::string others;
        for (GameObject* o : w.scene().objects())
            if (auto* look = o->getComponent<Customization>(); look && !o->isDestroyed() && o->compareTag(names::tag::Player)) {
                // A soldier is read once it has been dressed (its first frames) and before it
                // falls (a fallen body is stripped): the first reading after that is kept.
                if (const Health* h = o->getComponent<Health>(); h && h->dead) continue;
                if (++seenFrames_[o] < kDressedAfterFrames) continue;
                std::string worn = "none";
                for (std::size_t i = 0; i < look->characters_2items.size(); ++i)
                    if (look->characters_2items[i] && !look->characters_2items[i]->isDestroyed())
                        worn = std::to_string(i + 1);
                // Offline there is no room to ask (and asking would make a room client).
                const RoomClient* room = w.findSystem<RoomClient>();
                const NetworkView* v = o->getComponent<NetworkView>();
                if (!room || !room->inRoom() || !v || v->isMine()) {
                    if (headgear_.empty()) headgear_ = worn;
                }
                else others += (others.empty() ? "" : ",") + worn;
            }
        if (!others.empty()) othersHeadgear_ = others;
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    float stepTime_ = 0;
    int adverts_ = 0;
    static constexpr int kDressedAfterFrames = 3;
    std::unordered_map<const GameObject*, int> seenFrames_;
    std::string vehicle_, gun_, headgear_, othersHeadgear_;
    bool painted_ = false;
    bool gaveUp_ = false;
};

} // namespace

bool garageVisitPending() { return pending; }

void registerGarageAgent() {
    addPlayAgent([](const PlayOptions& o) -> std::unique_ptr<PlayAgent> {
        if (!o.bot) return nullptr; // the player plays in the window
        // Without --garage it only reports what the battle shows.
        return std::make_unique<GarageAgent>(o.garage);
    });
}

} // namespace kv::app
