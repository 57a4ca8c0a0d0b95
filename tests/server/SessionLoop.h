#pragma once
// A server core and any number of bare RoomSessions over the in-process loopback, on a clock the
// test moves. settle() delivers everything in flight; each client keeps the events it saw.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/LoopbackHub.h"
#include "engine/net/RoomSession.h"
#include "server/ServerCore.h"

namespace kv::test {

struct LoopClient {
    std::unique_ptr<net::RoomSession> session;
    std::vector<net::SessionEvent> events;

    net::RoomSession* operator->() { return session.get(); }

    template <class E>
    std::vector<E> all() const {
        std::vector<E> out;
        for (const auto& e : events)
            if (auto* x = std::get_if<E>(&e)) out.push_back(*x);
        return out;
    }
    template <class E>
    int count() const { return static_cast<int>(all<E>().size()); }
    template <class E>
    const E* last() const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (auto* x = std::get_if<E>(&*it)) return x;
        return nullptr;
    }
    void clear() { events.clear(); }
};

class SessionLoop {
public:
    explicit SessionLoop(server::ServerConfig config = {}) : core(hub, config), echo_(Log::echoToStderr()) {
        hub.attach(&core);
        Log::setEchoToStderr(false);  // the server's lines are captured, not printed
    }
    ~SessionLoop() { Log::setEchoToStderr(echo_); }

    // A connected client (hello answered).
    LoopClient& client(const std::string& nickname, const std::string& userId = {}) {
        auto c = std::make_unique<LoopClient>();
        c->session = std::make_unique<net::RoomSession>(hub.makeTransport());
        c->session->setClock([this] { return now; });
        c->session->setNickname(nickname);
        c->session->setUserId(userId);
        c->session->connect("loopback");
        clients.push_back(std::move(c));
        settle();
        LoopClient& ref = *clients.back();
        EXPECT_TRUE(ref->connected()) << nickname << " did not connect";
        return ref;
    }

    // Clients with these nicknames in one room `name`: the first creates it, the others join it
    // in turn. Bind them by name: `auto [a, b] = net.room("Chat", "a", "b");`
    template <class... Names>
    auto room(const std::string& name, const Names&... nicknames) {
        std::tuple<std::conditional_t<true, LoopClient&, Names>...> members{client(nicknames)...};
        std::apply([&](LoopClient& first, auto&... others) {
            create(first, name);
            (join(others, name), ...);
        }, members);
        return members;
    }

    // One round for every client: its session serviced and its new events kept.
    void serviceClients() {
        for (auto& c : clients) {
            c->session->service();
            c->session->poll(c->events);
        }
    }

    // Pumps until nothing is in flight (bounded).
    void settle() {
        for (int round = 0; round < 100; ++round) {
            hub.pump(now);
            serviceClients();
            if (hub.idle()) return;
        }
        ADD_FAILURE() << "loopback did not settle";
    }

    void tick() {
        core.tick(now);
        settle();
    }

    // `c` creates `name` and the fixture checks it got in.
    void create(LoopClient& c, const std::string& name, net::RoomOptions options = {},
                std::optional<net::LobbyRef> lobby = std::nullopt) {
        ASSERT_TRUE(c->createRoom(name, options, lobby));
        settle();
        ASSERT_TRUE(c->inRoom()) << "could not create " << name;
    }
    void join(LoopClient& c, const std::string& name, const std::string& password = {}) {
        ASSERT_TRUE(c->joinRoom(name, password));
        settle();
        ASSERT_TRUE(c->inRoom()) << "could not join " << name;
    }

    net::LoopbackHub hub;
    server::ServerCore core;
    double now = 100.0;
    std::vector<std::unique_ptr<LoopClient>> clients;

private:
    bool echo_;
};

} // namespace kv::test
