/*
 * Connects to the chat service on start and services the client on every update, while two
 * separate listeners print what they are told to standard output. Both channel handlers build
 * their text with chatMessagesLine, so their output has the same form.
 */
#include "lobby/ChatServiceManager.h"

#include <iostream>

namespace kv {

void ChatServiceManager::describe(Operations<ChatServiceManager>&) {}

void ChatServiceManager::start() {
    // The manager passes itself as the listener and owns the client through the pointer.
    chatClient = std::make_unique<ChatClient>(this);
    chatClient->connect(appId, appVersion, userID);
}

void ChatServiceManager::update() {
    if (chatClient) chatClient->service();
}

std::string chatMessagesLine(const std::string& channel, const std::vector<std::string>& senders,
                             const std::vector<std::string>& messages) {
    std::string all;
    // The senders set the number of entries, and a sender without a message gets an empty text.
    // Channel "c" with senders a and b and the one message "hi" gives "OnGetMessages: c (2) >
    // a=hi, b=, ".
    for (std::size_t i = 0; i < senders.size(); ++i)
        all = all + senders[i] + "=" + (i < messages.size() ? messages[i] : std::string()) + ", ";
    return "OnGetMessages: " + channel + " (" + std::to_string(senders.size()) + ") > " + all;
}

void MyChatListner::describe(Operations<MyChatListner>&) {}

void MyChatListner::onGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                                  const std::vector<std::string>& messages) {
    std::cout << chatMessagesLine(channel, senders, messages) << '\n';
}

void lesiner::describe(Operations<lesiner>&) {}

void lesiner::onGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                            const std::vector<std::string>& messages) {
    std::cout << chatMessagesLine(channel, senders, messages) << '\n';
}

void lesiner::onPrivateMessage(const std::string& sender, const std::string& message, const std::string& channel) {
    std::cout << "OnPrivateMessage: " << channel << " (" << sender << ") > " << message << '\n';
}

// The message flag and text are ignored; only the user and the status number are printed.
void lesiner::onStatusUpdate(const std::string& user, int status, bool, const std::string&) {
    std::cout << "Status change for: " << user << " to: " << status << '\n';
}

} // namespace kv
