/*
 * Keeps property lists as plain vectors of key and value pairs, searched from the front, and
 * renders values as text. Writing goes through one function that inserts, replaces or removes and
 * reports whether the list really changed. The text form is built by a visitor that appends to one
 * shared string and visits itself again for nested arrays.
 */
#include "engine/net/protocol/Arg.h"

#include <cstdio>

namespace kv::net {

const Arg* findProp(const PropList& props, const std::string& key) {
    for (const auto& [k, v] : props)
        if (k == key) return &v;
    return nullptr;
}

bool putProp(PropList& props, const std::string& key, const Arg& value) {
    for (auto it = props.begin(); it != props.end(); ++it) {
        if (it->first != key) continue;
        // Nil must be handled before the assignment below, or the key would stay in the list with
        // a nil value.
        if (value.isNil()) {
            props.erase(it);
            // Returning at once matters, since erase has invalidated the iterator.
            return true;
        }
        // Equality covers the held type too, so int 1 over float 1 is a change. NaN never equals
        // itself, so rewriting it always reports one.
        if (it->second == value) return false;
        it->second = value;
        return true;
    }
    if (value.isNil()) return false;
    props.emplace_back(key, value);
    return true;
}

namespace {
std::string num(float f) {
    // Six significant digits with sign and exponent, as in -1.17549e-38, fit easily in 32 bytes.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}
} // namespace

// Built by appending: GCC 12 warns falsely (-Wrestrict) on chains of "x" + std::string.
std::string describe(const Arg& a) {
    struct V {
        std::string& out;
        void list(std::initializer_list<float> fs) {
            out += '(';
            bool first = true;
            for (float f : fs) {
                if (!first) out += ',';
                out += num(f);
                first = false;
            }
            out += ')';
        }
        void operator()(std::monostate) { out += "nil"; }
        void operator()(bool b) { out += b ? "true" : "false"; }
        void operator()(std::int32_t i) { out += std::to_string(i); }
        void operator()(float f) { out += num(f); }
        void operator()(const std::string& s) {
            out += '\'';
            out += s;
            out += '\'';
        }
        void operator()(Vec3f v) { list({v.x, v.y, v.z}); }
        void operator()(Quatf q) { list({q.x, q.y, q.z, q.w}); }
        void operator()(ActorRef r) { out.append("actor ").append(std::to_string(r.actor)); }
        void operator()(ViewRef r) { out.append("view ").append(std::to_string(r.viewId)); }
        void operator()(const Bytes& b) { out.append(std::to_string(b.size())).append(" bytes"); }
        void operator()(const Arg::Array& arr) {
            out += '[';
            for (std::size_t i = 0; i < arr.size(); ++i) {
                if (i) out += ", ";
                // The visitor holds out by reference, so inner elements land in the same string: 1
                // and an array of true give [1, [true]].
                std::visit(*this, arr[i].storage());
            }
            out += ']';
        }
    };
    std::string out;
    std::visit(V{out}, a.storage());
    return out;
}

} // namespace kv::net
