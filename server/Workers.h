#pragma once
// korvane-server's cores behind one port. Each worker is a thread with its own ENet host, all
// bound to the same UDP port (SO_REUSEPORT: the kernel keeps one client's datagrams on one
// socket, so its one connection lives on one host) and its own room core. A room lives on one
// core, and so does every peer in it: a peer whose request is for a room of another core is
// handed over there, while its connection stays on the host that has it. What the peer sends
// then crosses from its host to its core, and what its core sends crosses back, through the
// workers' queues, in order. The lobby (listing, unique names, random join, friends, counts)
// spans every core through one in-memory directory; connections and per-address budgets are
// counted for the whole process.
//
// One host holds at most 4,095 peers (ENet's limit), so one socket could not carry a busy
// machine: the hosts share the clients between them.

#include <atomic>
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/EnetServerHost.h"
#include "server/Directory.h"
#include "server/ServerConfig.h"

namespace kv::server {

class LocalDirectoryHub;

struct WorkerSetup {
    net::EnetServerHost::Options host;  // the port every worker binds, and the limits of them all
    ServerConfig core;
    int workers = 1;
    // The other machines' directory (null: none); with one worker it is the core's own.
    std::unique_ptr<Directory> fleet;
};

class WorkerPool {
public:
    WorkerPool();
    ~WorkerPool();

    // Binds every worker's host to the one port; false with `*error` when one cannot.
    bool open(WorkerSetup setup, std::string* error);
    std::uint16_t port() const;
    int workers() const;
    // Serves until `stop` is set, then tells every peer "server shutdown" and gives the
    // goodbyes up to a second.
    void run(const volatile std::sig_atomic_t& stop);

    struct Worker;

private:
    std::vector<std::unique_ptr<Worker>> workers_;
    std::unique_ptr<LocalDirectoryHub> hub_;
    std::unique_ptr<Directory> single_;  // one worker's own fleet directory
    std::unique_ptr<net::ConnectionCount> connections_;
    std::atomic<int> rooms_{0};
};

} // namespace kv::server
