#pragma once
// A blocking connection to a Redis server, with bounded waits. Commands are argument vectors
// only (each argument sent as its own length-prefixed string), so no text a peer or another
// server wrote can change what a command does.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;

namespace kv::server {

struct RedisReply {
    enum class Type : std::uint8_t { Nil, Status, Integer, String, Array, Error } type = Type::Nil;
    std::string text;  // String, Status, Error
    long long integer = 0;
    std::vector<RedisReply> elements;
    bool ok() const { return type != Type::Error; }
};

class RedisLink {
public:
    RedisLink(std::string host, int port, double timeoutSeconds);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // Connects when not connected. False (with a one-line reason) when Redis cannot be reached.
    bool connect(std::string* error);
    bool connected() const { return ctx_ != nullptr; }
    const std::string& lastError() const { return error_; }

    // One command; nothing when the link failed (it is then closed and must connect again).
    std::optional<RedisReply> command(const std::vector<std::string_view>& argv);
    // Several commands in one round trip; nothing when the link failed.
    std::optional<std::vector<RedisReply>> pipeline(const std::vector<std::vector<std::string_view>>& commands);

private:
    void drop(const std::string& why);

    std::string host_;
    int port_;
    double timeout_;
    redisContext* ctx_ = nullptr;
    std::string error_;
};

} // namespace kv::server
