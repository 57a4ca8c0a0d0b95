#pragma once
// The saved friends: "/FriendsList.gd" under the game's data folder, a map from a slot number
// to the user id typed for it. The file has a fixed little-endian layout:
//   "KVFR", version byte (1), u32 count, then per friend: i32 slot, u16 length, UTF-8 bytes.
// It is written to a temporary file beside it and renamed over it, so a crash never leaves a
// half-written list. A file that breaks the layout reads as empty, with one log line.

#include <filesystem>
#include <map>
#include <string>

namespace kv::friends {

using FriendMap = std::map<int, std::string>;

// At most this many friends are kept; a longer list in a file is refused as bad.
inline constexpr std::size_t kMaxFriends = 1024;

// <data folder>/FriendsList.gd for the current world.
std::filesystem::path filePath();

// An absent file is an empty list and logs nothing.
FriendMap read(const std::filesystem::path& file);
// False (one log line) when the list could not be written; the file keeps its old content.
bool write(const std::filesystem::path& file, const FriendMap& friends);

// A user id the list can hold (and the room service accepts): plain text within its bound.
bool isStorableId(const std::string& id);

} // namespace kv::friends
