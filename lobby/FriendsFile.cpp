/*
 * Turns the friend map into bytes and back, and treats the file's content as unchecked input. read
 * loads a bounded number of bytes and hands them to decode, which accepts the list whole or gives
 * a reason for refusing it. write filters the entries by the same rules that decode applies, so
 * what it saves can be read again, and replaces the file only after the temporary one is complete.
 */
#include "lobby/FriendsFile.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/protocol/Limits.h"
#include "engine/net/protocol/TextRules.h"
#include "engine/render/Application.h"

namespace kv::friends {

namespace {

constexpr char kMagic[4] = {'K', 'V', 'F', 'R'};
constexpr std::uint8_t kVersion = 1;

// Writes the low byte first: 0x0102 in 2 bytes becomes 02 01.
void putU(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& b) : b_(b) {}
    bool u(std::uint32_t& v, int bytes) {
        // The subtraction cannot wrap, because at_ moves only after this check and so stays within
        // the size.
        if (b_.size() - at_ < static_cast<std::size_t>(bytes)) return false;
        v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(b_[at_++]) << (8 * i);
        return true;
    }
    bool text(std::string& s, std::size_t n) {
        if (b_.size() - at_ < n) return false;
        s.assign(reinterpret_cast<const char*>(b_.data() + at_), n);
        at_ += n;
        return true;
    }
    bool atEnd() const { return at_ == b_.size(); }

private:
    // Held by reference, so the bytes must outlive the reader.
    const std::vector<std::uint8_t>& b_;
    std::size_t at_ = 0;
};

// Why the bytes are not a friends list; empty when they are one.
std::string decode(const std::vector<std::uint8_t>& bytes, FriendMap& out) {
    Reader r(bytes);
    std::string magic;
    if (!r.text(magic, 4) || magic != std::string(kMagic, 4)) return "not a friends list";
    std::uint32_t version = 0, count = 0;
    if (!r.u(version, 1) || version != kVersion) return "unknown version";
    // The count is bounded before the loop relies on it.
    if (!r.u(count, 4) || count > kMaxFriends) return "bad friend count";
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t slot = 0, length = 0;
        std::string id;
        if (!r.u(slot, 4) || !r.u(length, 2) || !r.text(id, length)) return "truncated";
        // A slot above 0x7FFFFFFF turns negative here and is refused below, as is a slot that
        // occurs twice.
        const auto key = static_cast<std::int32_t>(slot);
        if (key < 0 || out.count(key)) return "bad slot number";
        if (!isStorableId(id)) return "bad user id";
        out[key] = std::move(id);
    }
    // Bytes left after the counted friends mean that the count and the content disagree.
    if (!r.atEnd()) return "trailing bytes";
    return {};
}

} // namespace

std::filesystem::path filePath() {
    // The name carries its own separator, so the folder is joined as text.
    return std::filesystem::path(Application::persistentDataPath() + "/FriendsList.gd");
}

bool isStorableId(const std::string& id) { return net::isPlainText(id, net::limits::MaxUserId); }

FriendMap read(const std::filesystem::path& file) {
    // The error code form does not throw; a failed check reads as an absent file.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::error("the friends list " + file.string() + " cannot be read; starting with no friends");
        return {};
    }
    std::vector<std::uint8_t> bytes;
    // Bounded: a list of kMaxFriends full-length ids is well under this.
    constexpr std::size_t kMaxBytes = 16 + kMaxFriends * (6 + net::limits::MaxUserId);
    // The 6 in the bound is the 4-byte slot and 2-byte length, and the 16 covers the 9-byte
    // header. The loop may take one byte more than the bound, which is how an oversized file is
    // told from one that just fits.
    char c;
    while (bytes.size() <= kMaxBytes && in.get(c)) bytes.push_back(static_cast<std::uint8_t>(c));
    FriendMap out;
    // decode may have filled part of the map before it fails, so the error path returns a new
    // empty one.
    std::string why = bytes.size() > kMaxBytes ? "too large" : decode(bytes, out);
    if (!why.empty()) {
        Log::error("the friends list " + file.string() + " is damaged (" + why + "); starting with no friends");
        return {};
    }
    return out;
}

bool write(const std::filesystem::path& file, const FriendMap& friends) {
    std::vector<std::uint8_t> bytes(kMagic, kMagic + 4);
    bytes.push_back(kVersion);
    // The count stands before the entries in the file, so they are counted first. This filter and
    // the one in the writing loop must stay the same, or the count will not match.
    std::size_t count = 0;
    for (const auto& [slot, id] : friends)
        if (slot >= 0 && isStorableId(id)) ++count;
    // read would refuse such a list, so the old file is kept instead.
    if (count > kMaxFriends) {
        Log::error("the friends list holds more than " + std::to_string(kMaxFriends) + " friends; not saved");
        return false;
    }
    putU(bytes, static_cast<std::uint32_t>(count), 4);
    for (const auto& [slot, id] : friends) {
        if (slot < 0 || !isStorableId(id)) continue;
        putU(bytes, static_cast<std::uint32_t>(slot), 4);
        // Two bytes hold lengths up to 65535, so MaxUserId must not exceed that.
        putU(bytes, static_cast<std::uint32_t>(id.size()), 2);
        bytes.insert(bytes.end(), id.begin(), id.end());
    }
    std::error_code ec;
    // A failure here is not reported by itself; opening the temporary file then fails and is
    // logged.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        // The inner scope closes the stream before the rename. The flush comes before the test so
        // that a late write error is noticed too.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            Log::error("the friends list cannot be written to " + temp.string());
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // The old list stays in place until this step; if it fails, the temporary file is removed.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        Log::error("the friends list cannot be saved as " + file.string() + ": " + ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace kv::friends
