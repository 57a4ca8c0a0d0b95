#pragma once
// What counts as a plain text from a peer: valid UTF-8, no control characters (C0, DEL, C1),
// within a byte bound. Texts that break the rule are refused, not repaired, so what one
// player typed is never shown altered to another.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/net/protocol/Arg.h"

namespace kv::net {

bool isPlainText(std::string_view s, std::size_t maxBytes);

// Every string inside `a` (arrays included) is plain text of at most maxBytes.
bool argTextsArePlain(const Arg& a, std::size_t maxBytes);

// `s` with every byte outside printable ASCII written as \xNN, for log lines.
std::string printable(std::string_view s);

} // namespace kv::net
