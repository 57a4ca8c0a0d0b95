#pragma once
// Bounds of the room-service wire protocol. Every length, count and depth a decoder accepts
// is one of these, so a packet from a peer can never make us read past its end, recurse
// without end or allocate more than a small multiple of its own size.

#include <cstddef>
#include <cstdint>

namespace kv::net::limits {

// First byte of every packet. A peer speaking another version is refused.
// 4: creations carry the room-object switch.
constexpr std::uint8_t ProtocolVersion = 4;

constexpr std::size_t MaxPacketBytes = 256 * 1024;

constexpr std::size_t MaxNickname = 56;       // bytes of UTF-8: 14 characters of any script
constexpr std::size_t MaxUserId = 64;
constexpr std::size_t MaxResumeToken = 64;  // the secret a dropped player resumes its place with
constexpr std::size_t MaxRoomName = 64;
constexpr std::size_t MaxLobbyName = 64;
constexpr std::size_t MaxPassword = 128;
constexpr std::size_t MaxFilter = 512;
constexpr std::size_t MaxPropKey = 32;
constexpr std::size_t MaxPropsPerWrite = 64;  // keys in one property list
constexpr std::size_t MaxPropertyText = 256;  // a string value of a room or player property
constexpr std::size_t MaxRoomPropsBytes = 8 * 1024;    // all of a room's properties, encoded
constexpr std::size_t MaxPlayerPropsBytes = 2 * 1024;  // all of one player's properties, encoded
constexpr std::size_t MaxListedPropsBytes = 512;       // a room's lobby-visible properties, encoded
constexpr std::size_t MaxLobbyKeys = 16;

constexpr std::size_t MaxStringArg = 512;     // any string value (chat lines included)
constexpr std::size_t MaxBytesArg = 4096;
constexpr std::size_t MaxArrayArg = 256;      // elements of one array value
constexpr int MaxArgDepth = 4;                // arrays nested in arrays
constexpr std::size_t MaxArgsPerMessage = 32;
constexpr std::size_t MaxArgNodes = 1024;     // values in one packet, nested ones included

constexpr std::size_t MaxOperationName = 64;
constexpr std::size_t MaxTemplateName = 64;
constexpr std::size_t MaxViewsPerCreation = 32; // an armed truck has one per seat, tyre, pane and gun
constexpr std::size_t MaxStreamBytes = 1024;
constexpr std::size_t MaxFriendsQuery = 64;
constexpr std::size_t MaxRoomsListed = 256;   // rooms in one list packet
constexpr std::size_t MaxPlayersPerRoom = 64;
constexpr std::size_t MaxErrorText = 256;
constexpr std::size_t MaxAddress = 128;  // "host:port" of a server of the fleet
constexpr std::size_t MaxSceneName = 64;

// Created objects take view ids from their creator's range: actor * ViewsPerActor + 1 ..
// actor * ViewsPerActor + ViewsPerActor - 1. Range 0 belongs to the views of scene content.
constexpr std::int32_t ViewsPerActor = 1000;
constexpr std::int32_t MaxActorNumber = 2'000'000;  // keeps every view id inside int32

} // namespace kv::net::limits
