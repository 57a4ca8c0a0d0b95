/*
 * Writes and reads one dynamically typed value as a tag byte followed by its payload, with arrays
 * recursing into their elements. The two directions mirror each other case by case and share the
 * same limits. Failures are recorded rather than thrown, so a caller has to check ok() before
 * relying on the result.
 */
#include "engine/net/protocol/WireCodec.h"

namespace kv::net {

// Tag byte of each value kind on the wire; the bool kind is split in two so a bool is one byte.
namespace {
// The values are the wire format and follow declaration order, so inserting or moving a tag
// changes what existing packets mean. TagCount is not a kind; the reader starts from it as an
// invalid tag.
enum Tag : std::uint8_t {
    TagNil = 0, TagFalse, TagTrue, TagInt, TagFloat, TagString, TagVec3, TagQuat, TagActor, TagView,
    TagBytes, TagArray, TagCount
};
} // namespace

void WireWriter::argAt(const Arg& a, int depth) {
    // Counts across the whole writer, not per argument, and an array counts as well as its
    // elements: [1, 2] costs three.
    if (++nodes_ > limits::MaxArgNodes) return fail("too many values");
    const Arg::Storage& s = a.storage();
    switch (a.type()) {
    case Arg::Type::Nil: return u8(TagNil);
    case Arg::Type::Bool: return u8(std::get<bool>(s) ? TagTrue : TagFalse);
    case Arg::Type::Int: u8(TagInt); return i32(std::get<std::int32_t>(s));
    case Arg::Type::Float: u8(TagFloat); return f32(std::get<float>(s));
    case Arg::Type::String: u8(TagString); return text(std::get<std::string>(s), limits::MaxStringArg);
    case Arg::Type::Vec3: u8(TagVec3); return vec3(std::get<Vec3f>(s));
    case Arg::Type::Quat: u8(TagQuat); return quat(std::get<Quatf>(s));
    case Arg::Type::Actor: u8(TagActor); return i32(std::get<ActorRef>(s).actor);
    case Arg::Type::View: u8(TagView); return i32(std::get<ViewRef>(s).viewId);
    case Arg::Type::Bytes: u8(TagBytes); return bytes(std::get<Bytes>(s), limits::MaxBytesArg);
    case Arg::Type::Array: {
        // Scalars are not tested: with a limit of 2, an array inside an array may hold numbers but
        // not a third array.
        if (depth >= limits::MaxArgDepth) return fail("values nested too deep");
        u8(TagArray);
        listOf(std::get<Arg::Array>(s), limits::MaxArrayArg, [&](const Arg& e) { argAt(e, depth + 1); });
        return;
    }
    }
    fail("bad value kind");
}

void WireReader::argAt(Arg& a, int depth) {
    if (++nodes_ > limits::MaxArgNodes) return fail("too many values");
    std::uint8_t tag = TagCount;
    u8(tag);
    if (!ok()) return;
    switch (tag) {
    case TagNil: a = Arg(); return;
    case TagFalse: a = Arg(false); return;
    case TagTrue: a = Arg(true); return;
    // A truncated payload still assigns the default, here 0, so ok() is what tells a real zero
    // from a failed read.
    case TagInt: { std::int32_t v = 0; i32(v); a = Arg(v); return; }
    case TagFloat: { float v = 0; f32(v); a = Arg(v); return; }
    case TagString: { std::string v; text(v, limits::MaxStringArg); a = Arg(std::move(v)); return; }
    case TagVec3: { Vec3f v; vec3(v); a = Arg(v); return; }
    case TagQuat: { Quatf v; quat(v); a = Arg(v); return; }
    case TagActor: { ActorRef v; i32(v.actor); a = Arg(v); return; }
    case TagView: { ViewRef v; i32(v.viewId); a = Arg(v); return; }
    case TagBytes: { Bytes v; bytes(v, limits::MaxBytesArg); a = Arg(std::move(v)); return; }
    case TagArray: {
        if (depth >= limits::MaxArgDepth) return fail("values nested too deep");
        Arg::Array arr;
        listOf(arr, limits::MaxArrayArg, [&](Arg& e) { argAt(e, depth + 1); });
        a = Arg(std::move(arr));
        return;
    }
    default: fail("bad value kind");
    }
}

} // namespace kv::net
