#pragma once
// What each address may still try: room joins and creations, and wrong passwords. An entry is
// kept while the address has connections or spent tokens. The cores of one process share one
// book, so an address's budget is the process's, not one per core: it is thread-safe.

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/ServerConfig.h"
#include "server/TokenBucket.h"

namespace kv::server {

class AddressBook {
public:
    explicit AddressBook(const ServerConfig& config) : config_(config) {}

    void connected(const std::string& address, double now) {
        std::lock_guard lock(mutex_);
        ++entry(address, now).peers;
    }
    void gone(const std::string& address) {
        std::lock_guard lock(mutex_);
        if (auto a = book_.find(address); a != book_.end() && a->second.peers > 0) --a->second.peers;
    }
    // Spends one of the address's join attempts.
    bool takeJoin(const std::string& address, double now) {
        std::lock_guard lock(mutex_);
        return entry(address, now).joins.take(now);
    }
    bool passwordTriesLeft(const std::string& address, double now) {
        std::lock_guard lock(mutex_);
        return entry(address, now).wrongPasswords.has(now);
    }
    void wrongPassword(const std::string& address, double now) {
        std::lock_guard lock(mutex_);
        entry(address, now).wrongPasswords.take(now);
    }
    // Forgets the addresses with nothing worth keeping.
    void sweep(double now) {
        std::lock_guard lock(mutex_);
        std::erase_if(book_, [&](auto& e) {
            return e.second.peers == 0 && e.second.joins.full(now) && e.second.wrongPasswords.full(now);
        });
    }

private:
    struct Address {
        std::size_t peers = 0;
        TokenBucket joins, wrongPasswords;
    };
    Address& entry(const std::string& address, double now) {
        auto [it, fresh] = book_.try_emplace(address);
        if (fresh) {
            it->second.joins = TokenBucket(config_.addressJoinsPerSecond, 4 * config_.addressJoinsPerSecond, now);
            double perSecond = config_.wrongPasswordsPerMinute / 60.0;
            it->second.wrongPasswords = TokenBucket(perSecond, std::max(5.0, config_.wrongPasswordsPerMinute / 2.0), now);
        }
        return it->second;
    }

    const ServerConfig config_;
    std::mutex mutex_;
    std::unordered_map<std::string, Address> book_;
};

} // namespace kv::server
