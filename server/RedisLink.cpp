/*
 * Talks to Redis through hiredis and hands replies back as the program's own RedisReply values.
 * command() is a pipeline() of one; pipeline() queues all its commands, then reads one reply for
 * each in the same order. A failed read closes the connection, and the next call opens a new one.
 * The link has no lock, so one thread at a time may use it.
 */
#include "server/RedisLink.h"

#include <hiredis/hiredis.h>

#include <sys/time.h>

namespace kv::server {

namespace {

// Whole seconds and the rest in microseconds: 1.5 gives 1 and 500000.
timeval toTimeval(double seconds) {
    timeval tv{};
    tv.tv_sec = static_cast<long>(seconds);
    tv.tv_usec = static_cast<long>((seconds - static_cast<double>(tv.tv_sec)) * 1e6);
    return tv;
}

// Replies nest at most a few levels (arrays of strings); deeper ones are cut off.
RedisReply convert(const redisReply* r, int depth = 0) {
    RedisReply out;
    if (!r) return out;
    switch (r->type) {
    // Copied by length, not up to a zero byte, because stored values are binary.
    case REDIS_REPLY_STRING: out.type = RedisReply::Type::String; out.text.assign(r->str, r->len); break;
    case REDIS_REPLY_STATUS: out.type = RedisReply::Type::Status; out.text.assign(r->str, r->len); break;
    case REDIS_REPLY_ERROR: out.type = RedisReply::Type::Error; out.text.assign(r->str, r->len); break;
    case REDIS_REPLY_INTEGER: out.type = RedisReply::Type::Integer; out.integer = r->integer; break;
    case REDIS_REPLY_ARRAY:
        out.type = RedisReply::Type::Array;
        // The outermost array has depth 0; one at depth 4 keeps its type but comes back without
        // elements.
        if (depth < 4) {
            out.elements.reserve(r->elements);
            for (std::size_t i = 0; i < r->elements; ++i) out.elements.push_back(convert(r->element[i], depth + 1));
        }
        break;
    default: out.type = RedisReply::Type::Nil; break;
    }
    return out;
}

void appendArgv(redisContext* c, const std::vector<std::string_view>& argv) {
    std::vector<const char*> ptrs;
    std::vector<std::size_t> lens;
    ptrs.reserve(argv.size());
    lens.reserve(argv.size());
    for (std::string_view a : argv) {
        ptrs.push_back(a.data());
        lens.push_back(a.size());
    }
    // hiredis copies the arguments into its output buffer here, so the views need not outlive this
    // call.
    redisAppendCommandArgv(c, static_cast<int>(argv.size()), ptrs.data(), lens.data());
}

} // namespace

RedisLink::RedisLink(std::string host, int port, double timeoutSeconds)
    : host_(std::move(host)), port_(port), timeout_(timeoutSeconds) {}

RedisLink::~RedisLink() {
    if (ctx_) redisFree(ctx_);
}

void RedisLink::drop(const std::string& why) {
    error_ = why;
    if (ctx_) redisFree(ctx_);
    // A null ctx_ is what makes connected() false and lets connect() start afresh.
    ctx_ = nullptr;
}

bool RedisLink::connect(std::string* error) {
    // An open context is taken as connected without asking the server; a link that died meanwhile
    // shows at the next command.
    if (ctx_) return true;
    redisContext* c = redisConnectWithTimeout(host_.c_str(), port_, toTimeval(timeout_));
    if (!c || c->err) {
        error_ = "cannot reach redis at " + host_ + ":" + std::to_string(port_) + (c ? std::string(": ") + c->errstr : std::string());
        // hiredis returns a context even for most failures, to carry the error text, and it must
        // be freed too.
        if (c) redisFree(c);
        if (error) *error = error_;
        return false;
    }
    // The limit given at connecting covers just that step; this one bounds the later reads and
    // writes.
    redisSetTimeout(c, toTimeval(timeout_));
    ctx_ = c;
    error_.clear();
    return true;
}

std::optional<RedisReply> RedisLink::command(const std::vector<std::string_view>& argv) {
    auto replies = pipeline({argv});
    if (!replies) return std::nullopt;
    return std::move(replies->front());
}

std::optional<std::vector<RedisReply>> RedisLink::pipeline(const std::vector<std::vector<std::string_view>>& commands) {
    if (!ctx_ && !connect(nullptr)) return std::nullopt;
    for (const auto& argv : commands) appendArgv(ctx_, argv);
    std::vector<RedisReply> out;
    out.reserve(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        void* raw = nullptr;
        // This catches a broken link or a timeout. An error that Redis itself answers arrives as a
        // normal reply of type Error.
        if (redisGetReply(ctx_, &raw) != REDIS_OK || !raw) {
            // The whole link goes, since replies still under way would be taken for those of later
            // commands. Commands already sent may have run all the same.
            drop(std::string("redis link lost: ") + (ctx_ && ctx_->errstr[0] ? ctx_->errstr : "no reply"));
            return std::nullopt;
        }
        out.push_back(convert(static_cast<redisReply*>(raw)));
        freeReplyObject(raw);
    }
    return out;
}

} // namespace kv::server
