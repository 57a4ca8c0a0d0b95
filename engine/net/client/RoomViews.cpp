// The room client's networked objects: the views it knows by id, networked creation and
// removal of templates, and the observed state streamed at the serialization rate.

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/net/client/RoomClient.h"
#include "engine/net/client/WireValues.h"
#include "engine/net/protocol/WireCodec.h"

namespace kv {

namespace {

// Lists the views of an object tree, parents before children and siblings in order. Ids are
// matched to views by position in this list, on the creating client in create and on the others in
// createCopy, so a changed walk order would give the same id to different views on different
// clients.
std::vector<NetworkView*> viewsIn(GameObject& root) {
    std::vector<NetworkView*> out;
    std::vector<GameObject*> stack{&root};
    // Creation order within a template is depth-first, children in order.
    std::vector<GameObject*> order;
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        const auto& kids = o->transform().children();
        // Children are pushed in reverse because the stack hands back the last one first. For
        // children A and B, B goes on before A, so A and everything below it is listed before B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    for (GameObject* o : order)
        for (NetworkView* v : o->getComponents<NetworkView>()) out.push_back(v);
    return out;
}

} // namespace

// ---- views ----------------------------------------------------------------------------------

void RoomClient::registerView(NetworkView& v) {
    // Id 0 means not networked. Many views may share it, so it must never become a key in views_.
    if (v.viewId == 0) return;
    auto it = views_.find(v.viewId);
    // The first live holder of an id keeps it. An entry whose view has died, or that already names
    // this view, is simply overwritten.
    if (it != views_.end() && it->second && it->second.get() != &v) {
        Log::error("network view id " + std::to_string(v.viewId) + " is used twice ('" + it->second->gameObject().name() +
                   "' and '" + v.gameObject().name() + "'); the second is not networked");
        return;
    }
    views_[v.viewId] = &v;
}

void RoomClient::unregisterView(NetworkView& v) {
    auto it = views_.find(v.viewId);
    // A view rejected as a duplicate also passes through here with the same id. Comparing the
    // pointer keeps it from removing the entry of the view that holds the id.
    if (it != views_.end() && (it->second.get() == &v || !it->second)) views_.erase(it);
}

NetworkView* RoomClient::findView(int viewId) const {
    auto it = views_.find(viewId);
    // Null covers both an unknown id and an entry whose view has died but has not been erased yet.
    return it == views_.end() ? nullptr : it->second.get();
}

// ---- creation and removal -------------------------------------------------------------------

GameObject* RoomClient::createCopy(const std::string& templateName, const Vec3& pos, const Quat& rot,
                                   const std::vector<std::int32_t>& ids, int creator, bool roomObject,
                                   std::vector<Value> data) {
    const Template* t = Templates::find(templateName);
    if (!t) {
        Log::error("networked creation of '" + templateName + "': no such template; ignored");
        return nullptr;
    }
    auto give = [&](GameObject& root) {
        std::vector<NetworkView*> views = viewsIn(root);
        // Each field is written on each view, including 0 where the ids run out, so a copy taken
        // from the pool keeps no id or maker from its last use. With three views and ids 41 and
        // 42, the third view gets 0 and stays local.
        for (std::size_t i = 0; i < views.size(); ++i) {
            views[i]->creatorActor = creator;
            views[i]->roomObject = roomObject;
            views[i]->templateName = templateName;
            views[i]->viewId = i < ids.size() ? ids[i] : 0;
        }
        // Only the first view carries the creation data, and it is moved out, so this callback is
        // good for a single run.
        if (!views.empty()) views.front()->instantiationData = std::move(data);
    };
    Scene& scene = world_.scene();
    // The choice follows this client's own scene, whether or not the creator took its copy from a
    // pool.
    if (scene.pools(*t)) return scene.instantiatePooledWith(*t, pos, rot, give);
    return scene.instantiateWith(*t, pos, rot, nullptr, give);
}

GameObject* RoomClient::instantiate(const std::string& templateName, const Vec3& pos, const Quat& rot,
                                    const std::vector<Value>& data) {
    return create(templateName, pos, rot, data, false, false);
}

GameObject* RoomClient::instantiatePooled(const std::string& templateName, const Vec3& pos, const Quat& rot,
                                          const std::vector<Value>& data) {
    return create(templateName, pos, rot, data, true, false);
}

GameObject* RoomClient::instantiateRoomObject(const std::string& templateName, const Vec3& pos, const Quat& rot,
                                              const std::vector<Value>& data) {
    return create(templateName, pos, rot, data, false, true);
}

GameObject* RoomClient::create(const std::string& templateName, const Vec3& pos, const Quat& rot,
                               const std::vector<Value>& data, bool pooled, bool roomObject) {
    const Template* t = Templates::find(templateName);
    if (!t) {
        Log::error("networked creation of '" + templateName + "': no such template");
        return nullptr;
    }
    // Offline this test is passed over, and the room object becomes an ordinary local spawn below.
    if (roomObject && inRoom() && !isMasterClient()) {
        Log::warning("'" + templateName + "' is a room object: only the master client makes one; not made");
        return nullptr;
    }
    Scene& scene = world_.scene();
    if (pooled) scene.usePool(*t);
    if (!inRoom()) return scene.spawn(*t, pos, rot);
    // A plain instantiate also draws from the pool if the scene already pools this template.
    pooled = scene.pools(*t);
    // Count the views first so the server hands out enough ids: build, count, then announce.
    auto announce = [&](GameObject& root) {
        std::vector<NetworkView*> views = viewsIn(root);
        net::ArgList wire;
        for (const Value& v : data) wire.push_back(toArg(v));
        // At least one id is requested even for a template without views. deliverInstantiated
        // ignores an event with no ids, and it uses the first one to recognise a creation it
        // already has.
        std::vector<std::int32_t> ids = session_->instantiate(
            templateName, net::Vec3f{pos.x, pos.y, pos.z}, net::Quatf{rot.x, rot.y, rot.z, rot.w}, wire,
            std::max<int>(1, static_cast<int>(views.size())), roomObject);
        if (ids.empty()) Log::warning("networked creation of '" + templateName + "' could not be announced; it stays local");
        for (std::size_t i = 0; i < views.size(); ++i) {
            views[i]->creatorActor = localActor();
            // When the announcement failed, the object exists on this client alone, so it is not
            // marked as a room object and its views get id 0.
            views[i]->roomObject = roomObject && !ids.empty();
            views[i]->templateName = templateName;
            views[i]->viewId = i < ids.size() ? ids[i] : 0;
        }
        if (!views.empty()) views.front()->instantiationData = data;
    };
    return pooled ? scene.instantiatePooledWith(*t, pos, rot, announce)
                  : scene.instantiateWith(*t, pos, rot, nullptr, announce);
}

void RoomClient::destroy(GameObject* obj) {
    if (!obj) return;
    NetworkView* v = obj->getComponent<NetworkView>();
    // Only a view on the object itself counts. If just a child has one, the removal is local and
    // the room is not told.
    if (inRoom() && v && v->viewId != 0) {
        if (v->ownerActor() != localActor() && !isMasterClient()) {
            Log::warning("'" + obj->name() + "' is not this client's to remove");
            return;
        }
        // What this client controls but did not make (a scene object, or a part or the whole of
        // another's creation it drives) the master removes for it; the server takes a removal
        // from the maker or the master only.
        if (!isMasterClient() && v->creatorActor != localActor())
            rpc(*v, Name(kRemoveForOwner), RpcTarget::MasterClient, {});
        else session_->destroy(v->viewId);
    }
    // The local copy goes at once, without waiting for the room. A removal event that comes back
    // later finds no live view and does nothing.
    obj->scene().destroy(obj);
}

void RoomClient::removeForOwner(NetworkView& view, int sender) {
    // Checked on the master, since ownership may have changed while the request was on its way.
    // The test for 0 keeps a call without a network sender from matching a view whose owner is 0.
    if (!isMasterClient() || sender == 0 || sender != view.ownerActor()) {
        Log::once(LogLevel::Warning, "remove-for-owner:" + std::to_string(view.viewId),
                  "a removal of '" + view.gameObject().name() + "' asked by actor " + std::to_string(sender) +
                      ", who does not control it; ignored");
        return;
    }
    if (!view.gameObject().isDestroyed()) destroy(&view.gameObject());
}

void RoomClient::deliverInstantiated(const net::ev::Instantiated& m) {
    // Checking the first id is enough, because the ids of one creation are handed out together.
    // For our own objects, create has already set them.
    if (m.viewIds.empty() || findView(m.viewIds.front())) return; // already here (our own, or a replay)
    std::vector<Value> data;
    data.reserve(m.data.size());
    for (const net::Arg& a : m.data) data.push_back(toValue(a, *this));
    createCopy(m.templateName, Vec3{m.position.x, m.position.y, m.position.z},
               Quat{m.rotation.x, m.rotation.y, m.rotation.z, m.rotation.w}, m.viewIds, m.owner, m.roomObject,
               std::move(data));
}

void RoomClient::deliverDestroyed(const net::ev::Destroyed& m) {
    // Goes straight to the scene. RoomClient::destroy would check ownership and announce the
    // removal to the room again.
    if (NetworkView* v = findView(m.viewId)) v->gameObject().scene().destroy(&v->gameObject());
}

// ---- streams ----------------------------------------------------------------------------

void RoomClient::serializeViews() {
    // A rate of zero or less turns streaming off and also protects the division below.
    if (!inRoom() || serializationRate <= 0) return;
    double now = world_.time().unscaledTime;
    if (now < nextSerialize_) return;
    // At a rate of 20 the next round is due 0.05 s from now. Rounds run on frames, so at 30 frames
    // a second it is every second frame, about 15 a second. Counting from now means that a long
    // stall is followed by one round, not a burst of missed ones.
    nextSerialize_ = now + 1.0 / serializationRate;
    for (auto& [id, ref] : views_) {
        NetworkView* v = ref.get();
        if (!v || !v->isMine() || v->observed.empty() || !v->gameObject().activeInHierarchy()) continue;
        // The observers of a view share one stream and append to it in the order of observed. The
        // values carry no mark of who wrote them, so that order must be the same on each client.
        NetStream s(true);
        for (auto& c : v->observed)
            if (auto* obs = dynamic_cast<StreamObserver*>(c.get())) obs->onSerialize(s, true);
        // An observer that has nothing to report can write nothing, and the view then costs no
        // traffic in this round.
        if (s.count() == 0) continue;
        net::WireWriter w;
        net::ArgList list;
        for (const Value& val : s.values()) list.push_back(toArg(val));
        w.args(list);
        if (w.ok()) session_->writeStream(id, w.buffer());
    }
}

void RoomClient::deliverStream(const net::ev::StreamData& m) {
    NetworkView* v = findView(m.viewId);
    if (!v || m.sender != v->ownerActor()) return; // only the controlling client streams a view
    net::WireReader r(m.data);
    net::ArgList list;
    r.args(list);
    // Bytes left over after the list are refused too, so the observers see either the complete
    // list or nothing.
    if (!r.ok() || !r.atEnd()) {
        Log::once(LogLevel::Warning, "stream-bad", "a malformed stream arrived; dropped");
        return;
    }
    NetStream s(false);
    for (const net::Arg& a : list) s.values().push_back(toValue(a, *this));
    // Runs in the same order as the writing side. If one observer reads more or fewer values than
    // it wrote, the ones after it get the wrong values.
    for (auto& c : v->observed)
        if (auto* obs = dynamic_cast<StreamObserver*>(c.get())) obs->onSerialize(s, false);
}

} // namespace kv
