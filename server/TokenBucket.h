#pragma once
// A rate with bursts: `rate` tokens come back a second, up to `burst`. take() spends them.

#include <algorithm>

namespace kv::server {

class TokenBucket {
public:
    TokenBucket() = default;
    TokenBucket(double rate, double burst, double now) : rate_(rate), burst_(burst), tokens_(burst), at_(now) {}

    bool take(double now, double cost = 1.0) {
        tokens_ = level(now);
        at_ = std::max(at_, now);
        if (tokens_ < cost) return false;
        tokens_ -= cost;
        return true;
    }
    bool has(double now, double cost = 1.0) const { return level(now) >= cost; }
    // Full again: nothing of its history is worth keeping.
    bool full(double now) const { return level(now) >= burst_; }

private:
    double level(double now) const { return now > at_ ? std::min(burst_, tokens_ + (now - at_) * rate_) : tokens_; }
    double rate_ = 0, burst_ = 0, tokens_ = 0, at_ = 0;
};

} // namespace kv::server
