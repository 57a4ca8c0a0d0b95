#pragma once
// Why the server refused a request. Sent on the wire as one byte: append only.

#include <cstdint>

namespace kv::net {

enum class ErrorCode : std::uint8_t {
    None = 0,
    NotFound,       // no room of that name (or no such player, view)
    Full,           // the room (or the server's room limit) is full
    Closed,         // the room is not open
    WrongPassword,
    NameTaken,      // a room of that name exists
    NoMatch,        // no room matches a random join
    BadRequest,     // malformed or out-of-bounds request, bad filter, bad text
    NotAllowed,     // only the master client (or the owner) may do that
    TooManyAttempts,  // joins or passwords tried faster than the server allows; try again later
    Last = TooManyAttempts
};

const char* errorCodeName(ErrorCode c);

} // namespace kv::net
