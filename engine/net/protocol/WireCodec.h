#pragma once
// The field codec under every message: our own, small on purpose. Integers are LEB128
// varints (signed ones zigzagged), floats 4 bytes little-endian, texts and byte strings a
// varint length then the bytes, lists a varint count then the items. Every read states its
// bound, so a length, count or nesting depth over its limit is an error value, never a read
// past the end or a large allocation; the writer applies the same bounds, so we never send a
// packet the other side would refuse. Messages describe their fields once, in `io(IO&)`, and
// both WireWriter and WireReader walk that description.

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/net/protocol/Arg.h"
#include "engine/net/protocol/Limits.h"

namespace kv::net {

class WireWriter {
public:
    static constexpr bool reading = false;

    std::vector<std::uint8_t>& buffer() { return buf_; }
    bool ok() const { return error_ == nullptr; }
    const char* error() const { return error_ ? error_ : ""; }
    void fail(const char* why) {
        if (!error_) error_ = why;
    }

    void u8(const std::uint8_t& v) { buf_.push_back(v); }
    void boolean(const bool& v) { buf_.push_back(v ? 1 : 0); }
    void u32(const std::uint32_t& v) {
        std::uint32_t x = v;
        while (x >= 0x80) {
            buf_.push_back(static_cast<std::uint8_t>(x | 0x80));
            x >>= 7;
        }
        buf_.push_back(static_cast<std::uint8_t>(x));
    }
    void i32(const std::int32_t& v) {
        std::uint32_t z = (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31);
        u32(z);
    }
    void f32(const float& v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int i = 0; i < 4; ++i) buf_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void vec3(const Vec3f& v) { f32(v.x), f32(v.y), f32(v.z); }
    void quat(const Quatf& q) { f32(q.x), f32(q.y), f32(q.z), f32(q.w); }
    void text(const std::string& s, std::size_t max) {
        if (s.size() > max) return fail("text too long");
        u32(static_cast<std::uint32_t>(s.size()));
        buf_.insert(buf_.end(), s.begin(), s.end());
    }
    void bytes(const Bytes& b, std::size_t max) {
        if (b.size() > max) return fail("byte string too long");
        u32(static_cast<std::uint32_t>(b.size()));
        buf_.insert(buf_.end(), b.begin(), b.end());
    }
    template <class E>
    void enumU8(const E& e, E last) {
        if (static_cast<std::uint8_t>(e) > static_cast<std::uint8_t>(last)) return fail("bad enum value");
        buf_.push_back(static_cast<std::uint8_t>(e));
    }
    void arg(const Arg& a) { argAt(a, 0); }
    void args(const ArgList& list) { listOf(list, limits::MaxArgsPerMessage, [&](const Arg& a) { arg(a); }); }
    void props(const PropList& p) {
        listOf(p, limits::MaxPropsPerWrite, [&](const auto& kv) {
            text(kv.first, limits::MaxPropKey);
            arg(kv.second);
        });
    }
    void texts(const std::vector<std::string>& v, std::size_t maxCount, std::size_t maxLen) {
        listOf(v, maxCount, [&](const std::string& s) { text(s, maxLen); });
    }
    void i32s(const std::vector<std::int32_t>& v, std::size_t maxCount) {
        listOf(v, maxCount, [&](const std::int32_t& i) { i32(i); });
    }
    template <class T>
    void obj(const T& t) { const_cast<T&>(t).io(*this); }  // io() only reads fields when writing
    template <class T>
    void list(const std::vector<T>& v, std::size_t maxCount) {
        listOf(v, maxCount, [&](const T& t) { obj(t); });
    }
    template <class T>
    void opt(const std::optional<T>& o) {
        boolean(o.has_value());
        if (o) obj(*o);
    }

private:
    template <class C, class F>
    void listOf(const C& c, std::size_t maxCount, F each) {
        if (c.size() > maxCount) return fail("list too long");
        u32(static_cast<std::uint32_t>(c.size()));
        for (const auto& item : c) each(item);
    }
    void argAt(const Arg& a, int depth);

    std::vector<std::uint8_t> buf_;
    const char* error_ = nullptr;
    std::size_t nodes_ = 0;
};

class WireReader {
public:
    static constexpr bool reading = true;

    explicit WireReader(std::span<const std::uint8_t> data) : p_(data.data()), end_(data.data() + data.size()) {}

    bool ok() const { return error_ == nullptr; }
    const char* error() const { return error_ ? error_ : ""; }
    bool atEnd() const { return p_ == end_; }
    std::size_t remaining() const { return static_cast<std::size_t>(end_ - p_); }
    void fail(const char* why) {
        if (!error_) error_ = why;
        p_ = end_;  // nothing more is read once a packet is known bad
    }

    void u8(std::uint8_t& v) {
        if (!need(1)) return;
        v = *p_++;
    }
    void boolean(bool& v) {
        std::uint8_t b = 0;
        u8(b);
        if (b > 1) fail("bad bool");
        v = b == 1;
    }
    void u32(std::uint32_t& v) {
        std::uint32_t x = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            if (!need(1)) return;
            std::uint8_t b = *p_++;
            if (shift == 28 && b > 0x0F) return fail("varint overflow");
            x |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) {
                // One value, one encoding: a padded varint is refused, so decoding and
                // re-encoding always give the same bytes.
                if (b == 0 && shift > 0) return fail("non-canonical varint");
                v = x;
                return;
            }
        }
        fail("varint overflow");
    }
    void i32(std::int32_t& v) {
        std::uint32_t z = 0;
        u32(z);
        v = static_cast<std::int32_t>((z >> 1) ^ (~(z & 1) + 1));
    }
    void f32(float& v) {
        if (!need(4)) return;
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(p_[i]) << (8 * i);
        p_ += 4;
        std::memcpy(&v, &bits, 4);
    }
    void vec3(Vec3f& v) { f32(v.x), f32(v.y), f32(v.z); }
    void quat(Quatf& q) { f32(q.x), f32(q.y), f32(q.z), f32(q.w); }
    void text(std::string& s, std::size_t max) {
        std::uint32_t n = 0;
        u32(n);
        if (!ok()) return;
        if (n > max) return fail("text too long");
        if (!need(n)) return;
        s.assign(reinterpret_cast<const char*>(p_), n);
        p_ += n;
    }
    void bytes(Bytes& b, std::size_t max) {
        std::uint32_t n = 0;
        u32(n);
        if (!ok()) return;
        if (n > max) return fail("byte string too long");
        if (!need(n)) return;
        b.assign(p_, p_ + n);
        p_ += n;
    }
    template <class E>
    void enumU8(E& e, E last) {
        std::uint8_t v = 0;
        u8(v);
        if (v > static_cast<std::uint8_t>(last)) return fail("bad enum value");
        e = static_cast<E>(v);
    }
    void arg(Arg& a) { argAt(a, 0); }
    void args(ArgList& list) { listOf(list, limits::MaxArgsPerMessage, [&](Arg& a) { arg(a); }); }
    void props(PropList& p) {
        listOf(p, limits::MaxPropsPerWrite, [&](std::pair<std::string, Arg>& kv) {
            text(kv.first, limits::MaxPropKey);
            arg(kv.second);
        });
    }
    void texts(std::vector<std::string>& v, std::size_t maxCount, std::size_t maxLen) {
        listOf(v, maxCount, [&](std::string& s) { text(s, maxLen); });
    }
    void i32s(std::vector<std::int32_t>& v, std::size_t maxCount) {
        listOf(v, maxCount, [&](std::int32_t& i) { i32(i); });
    }
    template <class T>
    void obj(T& t) { t.io(*this); }
    template <class T>
    void list(std::vector<T>& v, std::size_t maxCount) {
        listOf(v, maxCount, [&](T& t) { obj(t); });
    }
    template <class T>
    void opt(std::optional<T>& o) {
        bool has = false;
        boolean(has);
        if (!has || !ok()) {
            o.reset();
            return;
        }
        o.emplace();
        obj(*o);
    }

private:
    bool need(std::size_t n) {
        if (static_cast<std::size_t>(end_ - p_) < n) {
            fail("truncated");
            return false;
        }
        return true;
    }
    // Every item takes at least one byte, so a count larger than what is left is a lie and is
    // refused before anything is allocated.
    template <class C, class F>
    void listOf(C& c, std::size_t maxCount, F each) {
        std::uint32_t n = 0;
        u32(n);
        if (!ok()) return;
        if (n > maxCount) return fail("list too long");
        if (n > remaining()) return fail("truncated");
        c.clear();
        c.resize(n);
        for (auto& item : c) {
            each(item);
            if (!ok()) return;
        }
    }
    void argAt(Arg& a, int depth);

    const std::uint8_t* p_;
    const std::uint8_t* end_;
    const char* error_ = nullptr;
    std::size_t nodes_ = 0;
};

} // namespace kv::net
