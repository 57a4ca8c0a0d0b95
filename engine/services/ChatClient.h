#pragma once
// A client of the chat service: a stand-in that only connects. It is serviced once per frame
// by its owner (service()); the connection completes in a service call at least
// `ChatService::config.connectSeconds` unscaled seconds after connect, or fails there when the
// service is unreachable. Listeners hear the state changes; the message events exist for
// listeners to implement but this stand-in carries no messages.

#include <string>
#include <vector>

#include "engine/core/Subsystem.h"

namespace kv {

class World;

enum class ChatState { Uninitialized, Connecting, Connected, Disconnecting, Disconnected };

// Every event has an empty default: a listener overrides what it handles.
class ChatListener {
public:
    virtual ~ChatListener() = default;
    virtual void debugReturn(int /*level*/, const std::string& /*message*/) {}
    virtual void onChatStateChange(ChatState) {}
    virtual void onConnected() {}
    virtual void onDisconnected() {}
    virtual void onGetMessages(const std::string& /*channel*/, const std::vector<std::string>& /*senders*/,
                               const std::vector<std::string>& /*messages*/) {}
    virtual void onPrivateMessage(const std::string& /*sender*/, const std::string& /*message*/,
                                  const std::string& /*channel*/) {}
    virtual void onSubscribed(const std::vector<std::string>& /*channels*/, const std::vector<bool>& /*results*/) {}
    virtual void onUnsubscribed(const std::vector<std::string>& /*channels*/) {}
    virtual void onStatusUpdate(const std::string& /*user*/, int /*status*/, bool /*gotMessage*/,
                                const std::string& /*message*/) {}
    virtual void onUserSubscribed(const std::string& /*channel*/, const std::string& /*user*/) {}
    virtual void onUserUnsubscribed(const std::string& /*channel*/, const std::string& /*user*/) {}
};

struct ChatServiceConfig {
    bool reachable = true;
    float connectSeconds = 0.2f;
};

// The chat service as one world sees it.
class ChatService : public Subsystem {
public:
    explicit ChatService(World&) {}
    static ChatService& instance();
    ChatServiceConfig config;
};

class ChatClient {
public:
    // Uses the current world's service. The listener must outlive the client (its owner).
    explicit ChatClient(ChatListener* listener);

    // False (and nothing starts) without an application id or while connected or connecting.
    bool connect(const std::string& appId, const std::string& appVersion, const std::string& userId);
    void disconnect();
    // The per-frame network step.
    void service();

    ChatState state() const { return state_; }
    bool connected() const { return state_ == ChatState::Connected; }
    const std::string& userId() const { return userId_; }

private:
    void setState(ChatState s);

    World* world_;
    ChatListener* listener_;
    ChatState state_ = ChatState::Uninitialized;
    double connectAt_ = 0;
    std::string userId_;
};

} // namespace kv
