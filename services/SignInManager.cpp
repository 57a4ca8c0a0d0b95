/*
 * Drives the two buttons and the two texts from the answers of GameServices. The start of the
 * component and the sign-in button both go through SignIntoServices() and differ only in the
 * prompt mode; the answer arrives in completed(), which writes the result and picks the button to
 * show. Signing out has no answer to wait for and updates the texts and buttons at once.
 */
#include "services/SignInManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace kv {

void SignInManager::describe(Operations<SignInManager>& ops) {
    ops.message("BasicSignInBtn", &SignInManager::BasicSignInBtn);
    ops.message("SignOutBtn", &SignInManager::SignOutBtn);
}

namespace {
void say(const Ref<Text>& t, std::string text) {
    if (t) t->text = std::move(text);
}
} // namespace

void SignInManager::start() {
    ConfigureServices();
    showButtons(false);
    SignIntoServices(SignInMode::CanPromptOnce, clientConfiguration);
}

// Puts the configuration back to its defaults, so values set in the public field before start() do
// not last.
void SignInManager::ConfigureServices() { clientConfiguration = GameServicesClientConfig{}; }

void SignInManager::SignIntoServices(SignInMode mode, const GameServicesClientConfig& configuration) {
    GameServices& services = GameServices::instance();
    services.initialize(configuration);
    services.activate();
    // Written before authenticate(), so that an answer given at once is not overwritten by this
    // text.
    say(statusTxt, "Authenticating...");
    services.authenticate(mode, [this](SignInStatus s) { completed(s); }, this);
}

void SignInManager::completed(SignInStatus status) {
    GameServices& services = GameServices::instance();
    if (status == SignInStatus::Success) {
        say(statusTxt, "Successfully Authenticated");
        say(descriptionTxt, "Hello " + services.localUserName() + " You have an ID of " + services.localUserId());
    } else {
        say(statusTxt, "Failed to Authenticate");
        say(descriptionTxt, "failed to Authenticate, reason for failure id " + std::string(signInStatusName(status)));
    }
    showButtons(status == SignInStatus::Success);
}

// showButtons() keeps btn2 hidden whenever btn1 is offered, so hiding btn1 is enough; completed()
// brings one of them back.
void SignInManager::BasicSignInBtn() {
    // Both buttons wait for the answer.
    if (btn1) btn1->setActive(false);
    SignIntoServices(SignInMode::CanPromptAlways, clientConfiguration);
}

void SignInManager::SignOutBtn() {
    GameServices::instance().signOut();
    say(statusTxt, "Signed out");
    say(descriptionTxt, "");
    showButtons(false);
}

void SignInManager::showButtons(bool signedIn) {
    if (btn1) btn1->setActive(!signedIn);
    if (btn2) btn2->setActive(signedIn);
}

} // namespace kv
