#pragma once
// The networked identity of an object: a view id, its owner, and network messages sent to
// the same component operations on every client's copy. Scene content gives its views fixed
// ids (1..999, owned by the master client); objects created through the room client get ids
// from their creator's range.

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Name.h"
#include "engine/core/Value.h"

namespace kv {

// AllViaServer reaches every client, the sender included, in the order the server relays
// messages: the sender's own copy runs when the server's echo comes back, so a contest (two
// players taking one item) ends the same way everywhere.
enum class RpcTarget { All, Others, MasterClient, AllBuffered, OthersBuffered, AllViaServer };

class NetStream;

// A component that writes its state to the view's stream on the owner and reads it on the
// other clients, at the serialization rate.
class StreamObserver {
public:
    virtual ~StreamObserver() = default;
    virtual void onSerialize(NetStream& stream, bool writing) = 0;
};

class NetworkView : public Component {
public:
    int viewId = 0;
    // Actor number of the creator; 0 for scene views (the master client controls those).
    int creatorActor = 0;
    // A room object belongs to the room, not to its creator: it stays when the creator leaves,
    // and the master client of the moment controls it, as it does scene views.
    bool roomObject = false;
    // The template a networked creation was made from (empty for scene views).
    std::string templateName;
    // A carried item acts for whoever carries it: while it sits under another networked object
    // (a weapon in a soldier's hand), its owner is that object's owner, on every client that
    // has it there. Elsewhere it keeps its own owner.
    bool ownerFollowsCarrier = false;
    // What the creator passed with a networked creation, on the object's own (first) view of
    // every copy; it comes from a peer, so readers check what they take from it.
    std::vector<Value> instantiationData;
    // A seat's or a gun's view acts for whoever sits in it: while set, its owner is that view's
    // owner (on every client that was told who sits there). Checked before the carrier.
    Ref<NetworkView> ownerFollows;
    // Observed components, in order; filled with every StreamObserver of the object at awake
    // when left empty.
    std::vector<Ref<Component>> observed;

    void awake() override;
    void onDestroy() override;
    // A pooled copy leaves the room's views as it goes into its pool, with its ids and creation
    // data; back out, it is the room's again under the ids its new creation gave it.
    void onPooled() override;
    void onReuse() override;

    bool isSceneView() const { return creatorActor == 0; }
    // Offline (not in a room): always true. Online: this client controls the view.
    bool isMine() const;
    // The actor that controls the view now: the creator, or the master client for scene views
    // and room objects.
    int ownerActor() const;

    // Sends `method` with `args` to the component operations listed for the network on this
    // object in every target client. To All (and AllBuffered) it runs here at once, inside
    // this call. Offline it runs here for every target but Others.
    void rpc(Name method, RpcTarget target, std::vector<Value> args = {});

    // While a network message of this view is being delivered: was it sent by the actor that
    // controls the view (or, for scene views, by the master client)?
    bool senderIsOwner() const;

    // Its owner is borrowed now: from whoever sits in its seat (ownerFollows) or from the
    // object that carries it. A client that joins learns such an owner only from the message
    // that seats or hands over, so state for it is told after that message.
    bool ownerIsBorrowed() const;

private:
    bool registered_ = false;
};

// What a stream carries, in write order.
class NetStream {
public:
    bool isWriting() const { return writing_; }
    void send(const Value& v) { values_.push_back(v); }
    // The next value; none when the stream holds fewer values than the reader expects.
    Value receive() { return next_ < values_.size() ? values_[next_++] : Value(); }
    std::size_t count() const { return values_.size(); }

    // Used by the room client.
    explicit NetStream(bool writing) : writing_(writing) {}
    std::vector<Value>& values() { return values_; }

private:
    bool writing_;
    std::vector<Value> values_;
    std::size_t next_ = 0;
};

} // namespace kv
