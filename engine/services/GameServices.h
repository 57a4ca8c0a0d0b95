#pragma once
// The game-services sign-in of the current world: a stand-in for the phone platform's
// service with its shape (initialise with a client configuration, activate, authenticate with
// a prompt mode and a completion callback, sign out, the local user's name and id). The
// completion arrives in frame step 1 after `config.delaySeconds` unscaled seconds (or inside
// the call with `config.immediate`), with `config.nextStatus`.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Subsystem.h"

namespace kv {

class Component;
class World;

enum class SignInStatus { Success = 0, Canceled, NetworkError, InternalError, NotInitialized, Failed };
enum class SignInMode { NoPrompt, CanPromptOnce, CanPromptAlways };

// The status's name as the service reports it ("Success", "Canceled", ...).
std::string_view signInStatusName(SignInStatus s);

struct GameServicesClientConfig {
    bool savedGames = false;
    bool serverAuthCode = false;
    std::vector<std::string> scopes;
};

struct GameServicesStandIn {
    SignInStatus nextStatus = SignInStatus::Success;
    float delaySeconds = 0.5f;
    bool immediate = false;
    std::string userName = "Player";
    std::string userId = "g0000000001";
};

class GameServices : public Subsystem {
public:
    explicit GameServices(World& world) : world_(&world) {}
    static GameServices& instance();

    GameServicesStandIn config;

    void initialize(const GameServicesClientConfig& client);
    void activate() { active_ = true; }
    bool initialized() const { return initialized_; }
    bool active() const { return active_; }
    // `done` runs once with the result; with an owner it is skipped if the owner is gone by
    // then.
    void authenticate(SignInMode mode, std::function<void(SignInStatus)> done, Component* owner = nullptr);
    // Also abandons a sign-in still under way: its callback never runs.
    void signOut();
    bool isAuthenticated() const { return authenticated_; }
    // Empty while not signed in.
    std::string localUserName() const { return authenticated_ ? config.userName : std::string(); }
    std::string localUserId() const { return authenticated_ ? config.userId : std::string(); }

    std::uint64_t attempts() const { return attempts_; }
    SignInMode lastMode() const { return lastMode_; }

    int order() const override { return 50; }
    void beginFrame() override;

private:
    struct Pending {
        double dueAt;
        SignInStatus status;
        std::function<void(SignInStatus)> done;
        Ref<Component> owner;
        bool owned;
    };
    void complete(Pending p);

    World* world_;
    bool initialized_ = false, active_ = false, authenticated_ = false;
    std::vector<Pending> pending_;
    std::uint64_t attempts_ = 0;
    SignInMode lastMode_ = SignInMode::NoPrompt;
};

} // namespace kv
