#pragma once
// Room-list filters of Sql lobbies, parsed and evaluated here and nowhere else (no SQL
// engine ever sees them). Grammar:
//
//   filter     := or
//   or         := and { OR and }
//   and        := not { AND not }
//   not        := NOT not | '(' or ')' | comparison
//   comparison := value op value | value BETWEEN value AND value
//   op         := = | <> | != | < | <= | > | >=
//   value      := C0 .. C9 | integer | 'text' (a quote inside is written '')
//
// Keywords and property names are case-insensitive. C0..C9 are the room's lobby-visible
// properties of those names. Comparisons follow SQL's three-valued logic: a missing property,
// or a text compared with a number, is unknown; NOT unknown stays unknown, and a room is
// listed only when the whole filter is true. So "NOT C1 = 2" does not list rooms without C1.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/protocol/Arg.h"

namespace kv::server {

class LobbyFilter {
public:
    static constexpr std::size_t MaxLength = 512;
    static constexpr int MaxDepth = 16;       // nested parentheses and NOTs
    static constexpr std::size_t MaxNodes = 256;

    // nullopt with `error` set ("at 7: expected a value") when `text` is not a filter.
    static std::optional<LobbyFilter> parse(std::string_view text, std::string* error);

    bool matches(const net::PropList& props) const;

    enum class Op : std::uint8_t { Eq, Ne, Lt, Le, Gt, Ge };
    struct Value {
        enum class Kind : std::uint8_t { Prop, Int, Text } kind = Kind::Int;
        int prop = 0;  // 0..9
        std::int32_t number = 0;
        std::string text;
    };
    struct Node {
        enum class Kind : std::uint8_t { Or, And, Not, Compare, Between } kind = Kind::Compare;
        int a = -1, b = -1;  // child nodes
        Op op = Op::Eq;
        Value lhs, rhs, hi;  // Between: lhs BETWEEN rhs AND hi
    };

private:
    enum class Truth : std::uint8_t { False, True, Unknown };
    Truth eval(int node, const net::PropList& props) const;

    std::vector<Node> nodes_;
    int root_ = -1;
    friend class FilterParser;
};

} // namespace kv::server
