#pragma once
// The chat service's client, connected and serviced but used for nothing; and two listeners
// of that service that only print the messages they hear.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/services/ChatClient.h"

namespace kv {

class ChatServiceManager : public Component, public ChatListener {
    KV_OPERATIONS(ChatServiceManager)
public:
    std::unique_ptr<ChatClient> chatClient;
    std::string userID;
    // The chat service's application id and version (settings of the content).
    std::string appId = "korvane-chat";
    std::string appVersion = "1";

    void start() override;
    void update() override;
};

class MyChatListner : public Component, public ChatListener {
    KV_OPERATIONS(MyChatListner)
public:
    void onGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                       const std::vector<std::string>& messages) override;
};

class lesiner : public Component, public ChatListener {
    KV_OPERATIONS(lesiner)
public:
    void onGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                       const std::vector<std::string>& messages) override;
    void onPrivateMessage(const std::string& sender, const std::string& message, const std::string& channel) override;
    void onStatusUpdate(const std::string& user, int status, bool gotMessage, const std::string& message) override;
};

// "OnGetMessages: <channel> (<senders>) > <sender>=<message>, ..."
std::string chatMessagesLine(const std::string& channel, const std::vector<std::string>& senders,
                             const std::vector<std::string>& messages);

} // namespace kv
