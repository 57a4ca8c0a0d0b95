// The workers' shared lobby in front of a fleet store that hangs (a Redis that stopped
// answering): only the call waiting for the store waits; the other cores' lobby keeps working.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

#include "server/LocalDirectory.h"

namespace kv::server {
namespace {

using namespace std::chrono_literals;

// Claims wait until the test lets them go; everything else answers at once.
class HangingFleet : public Directory {
public:
    const std::string& self() const override { return self_; }
    bool claim(const std::string&, std::uint64_t& order, std::string*) override {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
        order = 7;
        return true;
    }
    void update(const std::string&, const DirectoryRoom&) override {}
    void release(const std::string&) override {}
    std::optional<DirectoryRoom> locate(const std::string&) override { return std::nullopt; }
    bool refreshDue(double) const override { return false; }
    bool refresh(double, const std::vector<DirectoryPresence>&, const DirectoryCounts&) override { return false; }
    const std::unordered_map<std::string, DirectoryRoom>& others() const override { return none_; }
    std::optional<DirectoryPresence> findUser(const std::string&) const override { return std::nullopt; }
    DirectoryCounts othersCounts() const override { return {}; }

    // Claims from now on wait for letGo().
    void hang() {
        std::lock_guard lock(mutex_);
        open_ = false;
        waiting_ = 0;
    }
    bool claimWaits() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return waiting_ > 0; });
    }
    void letGo() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::string self_ = "127.0.0.1:7777";
    std::unordered_map<std::string, DirectoryRoom> none_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = true;
};

TEST(WorkerLobby, AHangingFleetStoreHoldsUpOnlyTheCallWaitingForIt) {
    auto owned = std::make_unique<HangingFleet>();
    HangingFleet& fleet = *owned;
    LocalDirectoryHub hub(2, std::move(owned));
    LocalDirectory zero(hub, 0), one(hub, 1);

    // Before the store hangs: a room on core 1, a player on core 0.
    std::uint64_t order = 0;
    ASSERT_TRUE(one.claim("early", order, nullptr));
    zero.publish({{"zed", ""}}, {1, 0, 0});

    fleet.hang();
    auto stuck = std::async(std::launch::async, [&] {
        std::uint64_t o = 0;
        return zero.claim("slow", o, nullptr);
    });
    ASSERT_TRUE(fleet.claimWaits());

    // Core 1 meanwhile: its lobby, its rooms and the name being claimed.
    struct Seen {
        bool sameNameTaken = false, foundZed = false, located = false;
        int peersElsewhere = 0;
    };
    auto other = std::async(std::launch::async, [&] {
        Seen s;
        std::uint64_t o = 0;
        s.sameNameTaken = !one.claim("slow", o, nullptr);
        DirectoryRoom room;
        room.info.name = "early";
        room.listed = true;
        one.update("early", room);
        one.refresh(1.0, {}, {});
        s.foundZed = one.findUser("zed").has_value();
        s.peersElsewhere = one.othersCounts().peersOnline;
        s.located = one.locate("early").has_value();
        one.release("early");
        return s;
    });
    const bool answered = other.wait_for(10s) == std::future_status::ready;
    fleet.letGo();
    ASSERT_TRUE(answered) << "core 1 waited for core 0's call to the hanging store";
    Seen s = other.get();
    EXPECT_TRUE(s.sameNameTaken) << "a name being claimed is not free to another core";
    EXPECT_TRUE(s.foundZed);
    EXPECT_EQ(s.peersElsewhere, 1);
    EXPECT_TRUE(s.located);

    // The store answers again: the claim completes and the other core lists the room.
    EXPECT_TRUE(stuck.get());
    one.refresh(2.0, {}, {});
    ASSERT_EQ(one.others().count("slow"), 1u);
    EXPECT_EQ(one.others().at("slow").worker, 0);
}

} // namespace
} // namespace kv::server
