// Two real korvane-server processes sharing one lobby through a real redis-server, each on a
// free port of 127.0.0.1 and ended by its pid: rooms listed, joined, named and found across
// both, and a dead server's rooms leaving the lobby by themselves.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <map>

#include "server/RedisLink.h"
#include "tests/server/RealServer.h"

namespace kv::test {
namespace {

// A port nothing on 127.0.0.1 uses now, of the given socket type.
int freePort(int type) {
    int fd = ::socket(AF_INET, type, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

struct Redis {
    std::unique_ptr<ChildProcess> process;
    int port = 0;
    bool start() {
        port = freePort(SOCK_STREAM);
        process = std::make_unique<ChildProcess>(
            "/usr/bin/redis-server", std::vector<std::string>{"--port", std::to_string(port), "--bind", "127.0.0.1",
                                                              "--save", "", "--appendonly", "no", "--logfile", "/dev/null"});
        if (!process->running()) return false;
        server::RedisLink link("127.0.0.1", port, 1.0);
        return until([] {}, [&] { return link.connect(nullptr) && link.command({"PING"}).has_value(); }, 10.0);
    }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port); }
};

class Fleet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(access("/usr/bin/redis-server", X_OK), 0) << "redis-server is missing: run scripts/deps.sh";
        ASSERT_TRUE(redis.start()) << "redis-server did not start";
        ASSERT_TRUE(startServer(a, "A"));
        ASSERT_TRUE(startServer(b, "B"));
    }
    bool startServer(RealServer& s, const char*) {
        int port = freePort(SOCK_DGRAM);
        std::string self = "127.0.0.1:" + std::to_string(port);
        return s.start({"--port", std::to_string(port), "--directory", redis.url(), "--advertise", self,
                        "--directory-ttl", "2"});
    }
    static bool connect(NetClient& c, const RealServer& s, const std::string& nick) {
        c.session.setNickname(nick);
        c.session.setUserId(nick);
        if (!c.session.connect(s.address())) return false;
        return until([&] { c.service(); }, [&] { return c.session.connected(); }, 10.0);
    }
    static bool listed(const NetClient& c, const std::string& name) {
        for (const net::RoomInfo& r : c.session.roomList())
            if (r.name == name) return true;
        return false;
    }
    bool createOn(NetClient& c, const RealServer& s, const std::string& nick, const std::string& room) {
        if (!connect(c, s, nick)) return false;
        net::RoomOptions o;
        o.maxPlayers = 4;
        o.props = {{"C0", net::Arg(std::int32_t{2})}};
        o.lobbyKeys = {"C0"};
        c.session.createRoom(room, o);
        return until([&] { c.service(); }, [&] { return c.session.inRoom(); }, 10.0);
    }

    Redis redis;
    RealServer a, b;
};

TEST_F(Fleet, ABotOnOneServerListsAndJoinsARoomMadeOnTheOther) {
    NetClient host;
    ASSERT_TRUE(createOn(host, b, "bravo", "across"));

    // A lobby member of A sees B's room with its lobby-visible properties.
    NetClient lister;
    ASSERT_TRUE(connect(lister, a, "alpha"));
    lister.session.joinLobby({});
    ASSERT_TRUE(until([&] { lister.service(); host.service(); }, [&] { return listed(lister, "across"); }, 10.0));
    for (const net::RoomInfo& r : lister.session.roomList())
        if (r.name == "across") {
            EXPECT_EQ(r.maxPlayers, 4);
            ASSERT_NE(net::findProp(r.props, "C0"), nullptr);
        }

    // The game's own client, asked to join at A, moves to B by itself and plays there.
    ChildProcess bot(KORVANE_BIN, {"bot", "--server", a.address(), "--room", "across", "--join", "--nick", "charlie",
                                   "--seconds", "30", "--script", "send 7; wait 30"});
    ASSERT_TRUE(bot.waitFor({"\"event\":\"joined\"", "\"players\":[1,2]"}, 20.0)) << "joined B's room from A";
    bool gotIt = until([&] { host.service(); }, [&] {
        for (const auto& e : host.events)
            if (auto* m = std::get_if<net::ev::MessageReceived>(&e); m && m->sender == 2) return true;
        return false;
    }, 15.0);
    EXPECT_TRUE(gotIt) << "the moved player's message reaches the room";
    EXPECT_EQ(host.count<net::ev::PlayerEntered>(), 1);

    // Friends are found on whichever server they play (once the directory has been read back:
    // the lookup is asked again until then; an earlier read may show them still in the lobby).
    auto foundBravo = [&] {
        auto* f = lister.last<net::ev::FriendsList>();
        return f && f->friends.size() == 2 && f->friends[0].online && f->friends[0].roomName == "across";
    };
    double nextAsk = 0;
    ASSERT_TRUE(until([&] {
        lister.service(), host.service();
        if (seconds() >= nextAsk) {
            lister.session.findFriends({"bravo", "nobody"});
            nextAsk = seconds() + 0.2;
        }
    }, foundBravo, 10.0));
    const auto& friends = lister.last<net::ev::FriendsList>()->friends;
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_TRUE(friends[0].online);
    EXPECT_EQ(friends[0].roomName, "across");
    EXPECT_FALSE(friends[1].online);
    bot.stop();
}

TEST_F(Fleet, NamesStayUniqueAndRandomAndNamedJoinsFindTheRoomOnEitherServer) {
    NetClient first;
    ASSERT_TRUE(createOn(first, a, "alpha", "only-one"));

    NetClient second;
    ASSERT_TRUE(connect(second, b, "bravo"));
    second.session.createRoom("only-one", {});
    ASSERT_TRUE(until([&] { second.service(); first.service(); },
                      [&] { return second.last<net::ev::CreateFailed>() != nullptr; }, 10.0));
    EXPECT_EQ(second.last<net::ev::CreateFailed>()->code, net::ErrorCode::NameTaken);

    // Join-or-create of a name held on A, asked at B, joins A's room.
    second.session.joinOrCreate("only-one", {});
    ASSERT_TRUE(until([&] { second.service(); first.service(); }, [&] { return second.session.inRoom(); }, 15.0));
    EXPECT_EQ(second.session.room()->name, "only-one");
    EXPECT_EQ(second.session.room()->players.size(), 2u);

    // A random join at B finds the room on A once the directory lists it.
    NetClient third;
    ASSERT_TRUE(connect(third, b, "charlie"));
    net::JoinRandomOptions any;
    third.events.clear();
    third.session.joinRandom(any);
    bool joined = until([&] {
        third.service(), first.service(), second.service();
        if (third.last<net::ev::JoinRandomFailed>()) {  // not listed yet: ask again
            third.events.clear();
            third.session.joinRandom(any);
        }
    }, [&] { return third.session.inRoom(); }, 15.0);
    ASSERT_TRUE(joined);
    EXPECT_EQ(third.session.room()->name, "only-one");
    EXPECT_EQ(third.session.room()->players.size(), 3u);
}

TEST_F(Fleet, AKilledServersRoomsLeaveTheOthersLobbyWithinTheTimeToLive) {
    NetClient host;
    ASSERT_TRUE(createOn(host, b, "bravo", "doomed"));
    NetClient lister;
    ASSERT_TRUE(connect(lister, a, "alpha"));
    lister.session.joinLobby({});
    ASSERT_TRUE(until([&] { lister.service(); host.service(); }, [&] { return listed(lister, "doomed"); }, 10.0));

    ::kill(b.pid(), SIGKILL);
    // Time-to-live 2 s, read back at least every second: gone after about 3 s, and a room whose
    // entry never expired would stay listed past any bound (this one leaves room for a slow machine).
    ASSERT_TRUE(until([&] { lister.service(); }, [&] { return !listed(lister, "doomed"); }, 15.0));
    // And its name is free again.
    NetClient again;
    ASSERT_TRUE(createOn(again, a, "delta", "doomed"));
}

} // namespace
} // namespace kv::test

namespace kv::test {
namespace {

// One process with several workers behind its one port: the lobby, names, joins and friends
// span all of them (no Redis).
TEST(Workers, RoomsSpreadOverWorkersAndTheLobbySpansThemAll) {
    RealServer server;
    ASSERT_TRUE(server.start({"--workers", "3"}));
    std::vector<std::unique_ptr<NetClient>> hosts;
    for (int i = 0; i < 6; ++i) {
        auto c = std::make_unique<NetClient>();
        c->session.setUserId("host" + std::to_string(i));
        ASSERT_TRUE(c->session.connect(server.address()));
        ASSERT_TRUE(until([&] { c->service(); }, [&] { return c->session.connected(); }, 10.0));
        c->session.createRoom("room" + std::to_string(i), {});
        ASSERT_TRUE(until([&] { c->service(); }, [&] { return c->session.inRoom(); }, 10.0));
        hosts.push_back(std::move(c));
    }
    auto serviceAll = [&] {
        for (auto& h : hosts) h->service();
    };

    NetClient lobby;
    ASSERT_TRUE(lobby.session.connect(server.address()));
    ASSERT_TRUE(until([&] { lobby.service(); }, [&] { return lobby.session.connected(); }, 10.0));
    lobby.session.joinLobby({});
    ASSERT_TRUE(until([&] { lobby.service(), serviceAll(); },
                      [&] { return lobby.session.roomList().size() == 6; }, 10.0))
        << "every worker's rooms in one list";
    EXPECT_GT(lobby.session.appStats().rooms, 0);

    // A name taken on one worker is taken on all; a join by name finds it wherever it is.
    NetClient late;
    ASSERT_TRUE(late.session.connect(server.address()));
    ASSERT_TRUE(until([&] { late.service(); }, [&] { return late.session.connected(); }, 10.0));
    for (int i = 0; i < 6; ++i) {
        late.events.clear();
        late.session.createRoom("room" + std::to_string(i), {});
        ASSERT_TRUE(until([&] { late.service(), serviceAll(); },
                          [&] { return late.last<net::ev::CreateFailed>() != nullptr; }, 10.0));
        EXPECT_EQ(late.last<net::ev::CreateFailed>()->code, net::ErrorCode::NameTaken);
    }
    late.session.joinRoom("room4");
    ASSERT_TRUE(until([&] { late.service(), serviceAll(); }, [&] { return late.session.inRoom(); }, 10.0));
    EXPECT_EQ(late.session.room()->players.size(), 2u);

    lobby.session.findFriends({"host5"});
    ASSERT_TRUE(until([&] { lobby.service(), serviceAll(); },
                      [&] {
                          auto* f = lobby.last<net::ev::FriendsList>();
                          if (f && !(f->friends.size() == 1 && f->friends[0].online)) {
                              lobby.events.clear();
                              lobby.session.findFriends({"host5"});
                              return false;
                          }
                          return f != nullptr;
                      }, 10.0));
    EXPECT_EQ(lobby.last<net::ev::FriendsList>()->friends[0].roomName, "room5");
}

// Rooms of players whose connections the kernel put on different workers' sockets: each
// player keeps its one connection (the server hands its handling to the room's worker and
// never sends it elsewhere), and the room talks both ways, in order.
TEST(Workers, EveryPlayerKeepsItsOneConnectionWhereverItsRoomIs) {
    RealServer server;
    ASSERT_TRUE(server.start({"--workers", "4", "--max-per-address", "16"}));
    constexpr int Players = 12;  // on 4 sockets: all on one is a chance of 4^-11
    std::vector<std::unique_ptr<NetClient>> players;
    auto serviceAll = [&] {
        for (auto& p : players) p->service();
    };
    for (int i = 0; i < Players; ++i) {
        auto c = std::make_unique<NetClient>();
        c->session.setNickname("p" + std::to_string(i));
        ASSERT_TRUE(c->session.connect(server.address()));
        players.push_back(std::move(c));
    }
    ASSERT_TRUE(until(serviceAll, [&] {
        for (auto& p : players)
            if (!p->session.connected()) return false;
        return true;
    }, 10.0));
    // Half join by name, half at random (one room to find).
    players[0]->session.createRoom("Arena", {});
    ASSERT_TRUE(until(serviceAll, [&] { return players[0]->session.inRoom(); }, 10.0));
    for (int i = 1; i < Players; ++i) {
        if (i % 2) players[static_cast<std::size_t>(i)]->session.joinRoom("Arena");
        else players[static_cast<std::size_t>(i)]->session.joinRandom({});
    }
    ASSERT_TRUE(until(serviceAll, [&] {
        for (auto& p : players)
            if (!p->session.inRoom() || p->session.room()->players.size() != static_cast<std::size_t>(Players)) return false;
        return true;
    }, 15.0)) << server.log();

    // Every player says three things, short and long; everyone else hears all of them whole,
    // each sender's in order.
    auto text = [](int player, int round) { return std::string(static_cast<std::size_t>(20 + 140 * round), static_cast<char>('a' + player)); };
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < Players; ++i)
            players[static_cast<std::size_t>(i)]->session.sendMessage(1, "Say", net::Target::Others,
                                                                       {net::Arg(i), net::Arg(round), net::Arg(text(i, round))});
    auto heard = [&](const NetClient& c) {
        std::map<std::int32_t, std::vector<int>> bySender;
        for (const auto& e : c.events)
            if (auto* m = std::get_if<net::ev::MessageReceived>(&e); m && m->name == "Say") {
                const int from = *m->args.at(0).get<std::int32_t>(), round = *m->args.at(1).get<std::int32_t>();
                const std::string* said = m->args.at(2).get<std::string>();
                bySender[m->sender].push_back(said && *said == text(from, round) ? round : -1);
            }
        return bySender;
    };
    ASSERT_TRUE(until(serviceAll, [&] {
        for (auto& p : players) {
            auto h = heard(*p);
            if (h.size() != static_cast<std::size_t>(Players - 1)) return false;
            for (auto& [sender, rounds] : h)
                if (rounds.size() < 3) return false;
        }
        return true;
    }, 15.0));
    for (auto& p : players)
        for (auto& [sender, rounds] : heard(*p)) EXPECT_EQ(rounds, (std::vector<int>{0, 1, 2})) << "from actor " << sender;

    for (auto& p : players) {
        EXPECT_EQ(p->count<net::ev::Connected>(), 1) << "one connection, never a second";
        EXPECT_EQ(p->count<net::ev::Disconnected>(), 0);
    }
    const std::string log = server.log();
    EXPECT_EQ(log.find(" sent to "), std::string::npos) << "no player was sent to another address";
    EXPECT_NE(log.find(" handed to worker "), std::string::npos) << "the room's worker served players of other sockets";
}

// Limits hold for the process, not once per worker: connections from one address, and the
// room joins one address may try.
TEST(Workers, LimitsCountEveryWorkerTogether) {
    RealServer server;
    ASSERT_TRUE(server.start({"--workers", "4", "--max-per-address", "3", "--address-joins", "0.5"}));
    std::vector<std::unique_ptr<NetClient>> clients;
    auto serviceAll = [&] {
        for (auto& c : clients) c->service();
    };
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<NetClient>());
        ASSERT_TRUE(clients.back()->session.connect(server.address()));
    }
    auto settled = [&] {
        for (auto& c : clients)
            if (!c->session.connected() && c->count<net::ev::Disconnected>() == 0)
                return false;
        return true;
    };
    ASSERT_TRUE(until(serviceAll, settled, 15.0));
    std::vector<NetClient*> up;
    for (auto& c : clients)
        if (c->session.connected()) up.push_back(c.get());
    EXPECT_EQ(up.size(), 3u) << "three connections from 127.0.0.1 in all";

    // The address's join budget (a burst of 2 at 0.5 a second) is one for all its connections.
    for (int round = 0; round < 2; ++round)
        for (NetClient* c : up) c->session.joinRoom("nowhere");
    ASSERT_TRUE(until(serviceAll, [&] {
        int answers = 0;
        for (NetClient* c : up) answers += c->count<net::ev::JoinFailed>();
        return answers == 6;
    }, 10.0));
    int refused = 0;
    for (NetClient* c : up)
        for (const auto& e : c->events)
            if (auto* f = std::get_if<net::ev::JoinFailed>(&e); f && f->code == net::ErrorCode::TooManyAttempts) ++refused;
    EXPECT_EQ(refused, 4) << "two attempts for the address, whichever worker each connection is on";
}

// `korvane load` against a server of two workers: two full rooms, and every message each
// player sent reached each other player of its room once.
TEST(Workers, TheLoadToolCountsEveryMessageOfItsRoomsOnce) {
    RealServer server;
    ASSERT_TRUE(server.start({"--workers", "2"}));
    ChildProcess load(KORVANE_BIN, {"load", "--server", server.address(), "--clients", "16", "--room-size", "8", "--rate",
                                    "10", "--stream-hz", "20", "--seconds", "2", "--json"},
                      "/dev/null");
    std::string report;
    ASSERT_TRUE(load.waitFor({"\"clients\":16", "\"missing\":"}, 90.0, &report));
    auto field = [&](const std::string& key) {
        auto at = report.find("\"" + key + "\":");
        return at == std::string::npos ? -1.0 : std::atof(report.c_str() + at + key.size() + 3);
    };
    EXPECT_EQ(field("joined"), 16);
    EXPECT_EQ(field("connection_failures"), 0);
    EXPECT_EQ(field("dropped"), 0);
    // About 20 messages from each of 16 players, each to the 7 others.
    EXPECT_GT(field("expected"), 16 * 7 * 10);
    EXPECT_EQ(field("delivered"), field("expected"));
    EXPECT_EQ(field("missing"), 0);
    EXPECT_EQ(field("duplicated"), 0);
    EXPECT_GT(field("stream_received"), 0);
    EXPECT_GT(field("datagrams_received"), 0);
}

} // namespace
} // namespace kv::test
