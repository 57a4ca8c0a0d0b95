#pragma once
// The main menu's sign-in to the phone platform's game services: it signs in when the menu
// starts and offers a sign-in and a sign-out button with a status line. The buttons follow the
// result: the sign-out button is offered only while signed in.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/services/GameServices.h"

namespace kv {

class GameObject;
class Text;

class SignInManager : public Component {
    KV_OPERATIONS(SignInManager)
public:
    GameServicesClientConfig clientConfiguration;
    Ref<Text> statusTxt;
    Ref<Text> descriptionTxt;
    Ref<GameObject> btn1; // sign in
    Ref<GameObject> btn2; // sign out

    void start() override;
    void BasicSignInBtn();
    void SignOutBtn();

private:
    void ConfigureServices();
    void SignIntoServices(SignInMode mode, const GameServicesClientConfig& configuration);
    void completed(SignInStatus status);
    void showButtons(bool signedIn);
};

} // namespace kv
