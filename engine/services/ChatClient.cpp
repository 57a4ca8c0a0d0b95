/*
 * Runs a chat connection on a timer: connect records when the attempt is due, and service must be
 * called repeatedly to complete or fail it once that time comes. Listener callbacks run inside
 * these calls, the state change first and then the outcome.
 */
#include "engine/services/ChatClient.h"

#include "engine/core/World.h"

namespace kv {

ChatService& ChatService::instance() { return World::current()->system<ChatService>(); }

// The client stays with the world that was current at construction and takes its clock and config
// from there. A null listener is allowed.
ChatClient::ChatClient(ChatListener* listener) : world_(World::current()), listener_(listener) {}

void ChatClient::setState(ChatState s) {
    if (s == state_) return;
    // Stored before the callback, so a listener that calls back into the client meets the new
    // state.
    state_ = s;
    if (listener_) listener_->onChatStateChange(s);
}

bool ChatClient::connect(const std::string& appId, const std::string& /*appVersion*/, const std::string& userId) {
    if (appId.empty() || state_ == ChatState::Connecting || state_ == ChatState::Connected) return false;
    userId_ = userId;
    connectAt_ = world_->time().unscaledTime + world_->system<ChatService>().config.connectSeconds;
    setState(ChatState::Connecting);
    return true;
}

void ChatClient::disconnect() {
    if (state_ != ChatState::Connecting && state_ != ChatState::Connected) return;
    setState(ChatState::Disconnected);
    if (listener_) listener_->onDisconnected();
}

void ChatClient::service() {
    // The small tolerance lets an attempt finish when rounding leaves the clock a hair short of
    // connectAt_.
    if (state_ != ChatState::Connecting || world_->time().unscaledTime < connectAt_ - 1e-6) return;
    // Reachability is read when the wait ends, so a config change made during the wait still
    // decides the outcome.
    if (!world_->system<ChatService>().config.reachable) {
        setState(ChatState::Disconnected);
        if (listener_) listener_->onDisconnected();
        return;
    }
    setState(ChatState::Connected);
    if (listener_) listener_->onConnected();
}

} // namespace kv
