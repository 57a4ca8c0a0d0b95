/*
 * Turns a lobby filter's text into a flat array of nodes and tests a room's properties against it.
 * LobbyFilter::parse hands the text to a FilterParser, which reads token by token and appends
 * nodes to the filter; a node names its children by index, so children are stored before their
 * parent and the root comes last. matches() walks the nodes from root_ through eval(), which turns
 * values into Scalars and compares them. A failed parse yields an error text and no filter.
 */
#include "server/LobbyFilter.h"

#include <cctype>
#include <limits>

namespace kv::server {

namespace {

enum class Tok { End, Prop, Int, Text, LParen, RParen, And, Or, Not, Between, Op };

struct Token {
    Tok kind = Tok::End;
    std::size_t at = 0;
    int prop = 0;
    std::int64_t number = 0;
    std::string text;
    LobbyFilter::Op op = LobbyFilter::Op::Eq;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// The cast matters: std::isalnum is undefined for a negative char, which bytes above 127 are where
// char is signed.
bool isIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

} // namespace

// Recursive descent with one token of lookahead in tok_. The functions for the grammar rules
// return a node index, or -1 once error_ is set; on success tok_ is already the first token after
// what they read.
class FilterParser {
public:
    FilterParser(std::string_view s, LobbyFilter& f) : s_(s), f_(f) {}

    bool run(std::string* error) {
        if (!next()) return report(error);
        int root = parseOr(0);
        // The grammar stops at the first token it cannot use: "C0 = 1 C1 = 2" ends before C1, and
        // the leftover is reported here instead of being ignored.
        if (root >= 0 && tok_.kind != Tok::End) fail(tok_.at, "unexpected text after the filter");
        if (!error_.empty()) return report(error);
        f_.root_ = root;
        return true;
    }

private:
    bool report(std::string* error) {
        if (error) *error = error_;
        return false;
    }
    // Keeps the first error, so a later one cannot replace it. Positions count from one: offset 6
    // reads "at 7". Functions returning bool write `fail(...), false` because -1 converted to bool
    // would be true.
    int fail(std::size_t at, const char* why) {
        if (error_.empty()) error_ = "at " + std::to_string(at + 1) + ": " + why;
        return -1;
    }

    // Reads the next token into tok_. Returns false only after fail(); the end of the text is a
    // successful End token.
    bool next() {
        while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
        tok_ = Token{};
        tok_.at = pos_;
        if (pos_ >= s_.size()) return true;
        char c = s_[pos_];
        // A minus belongs to a number only when a digit follows directly; otherwise it falls
        // through to the switch and is refused.
        if (isDigit(c) || (c == '-' && pos_ + 1 < s_.size() && isDigit(s_[pos_ + 1]))) {
            bool neg = c == '-';
            if (neg) ++pos_;
            std::int64_t v = 0;
            while (pos_ < s_.size() && isDigit(s_[pos_])) {
                v = v * 10 + (s_[pos_++] - '0');
                // Lets 2147483648 pass, since the sign is applied later and -2147483648 is valid;
                // the test after the loop refuses it without a minus. Checking after each digit
                // also keeps v from overflowing on a long run of digits.
                if (v > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1) return fail(tok_.at, "number out of range"), false;
            }
            if (pos_ < s_.size() && isIdent(s_[pos_])) return fail(tok_.at, "bad number"), false;
            v = neg ? -v : v;
            if (v > std::numeric_limits<std::int32_t>::max()) return fail(tok_.at, "number out of range"), false;
            tok_.kind = Tok::Int;
            tok_.number = v;
            return true;
        }
        if (c == '\'') {
            ++pos_;
            for (;;) {
                if (pos_ >= s_.size()) return fail(tok_.at, "unterminated text"), false;
                char ch = s_[pos_++];
                // Two quotes in a row stand for one, so 'it''s' yields it's; a single quote ends
                // the text.
                if (ch == '\'') {
                    if (pos_ < s_.size() && s_[pos_] == '\'') {
                        tok_.text.push_back('\'');
                        ++pos_;
                        continue;
                    }
                    break;
                }
                tok_.text.push_back(ch);
            }
            tok_.kind = Tok::Text;
            return true;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t start = pos_;
            while (pos_ < s_.size() && isIdent(s_[pos_])) ++pos_;
            std::string_view w = s_.substr(start, pos_ - start);
            // The word must be exactly two characters long, so C10 is not read as C1 but ends as
            // an unknown name.
            if (w.size() == 2 && (w[0] == 'C' || w[0] == 'c') && isDigit(w[1])) {
                tok_.kind = Tok::Prop;
                tok_.prop = w[1] - '0';
            } else if (equalsNoCase(w, "AND")) {
                tok_.kind = Tok::And;
            } else if (equalsNoCase(w, "OR")) {
                tok_.kind = Tok::Or;
            } else if (equalsNoCase(w, "NOT")) {
                tok_.kind = Tok::Not;
            } else if (equalsNoCase(w, "BETWEEN")) {
                tok_.kind = Tok::Between;
            } else {
                return fail(start, "unknown name (only C0 to C9 can be filtered)"), false;
            }
            return true;
        }
        ++pos_;
        using Op = LobbyFilter::Op;
        // Consumes the second character only when it matches, so after a failed try '<' can still
        // test for '>'.
        auto two = [&](char second) {
            if (pos_ < s_.size() && s_[pos_] == second) {
                ++pos_;
                return true;
            }
            return false;
        };
        switch (c) {
        case '(': tok_.kind = Tok::LParen; return true;
        case ')': tok_.kind = Tok::RParen; return true;
        case '=': tok_.kind = Tok::Op, tok_.op = Op::Eq; return true;
        case '!':
            if (!two('=')) return fail(tok_.at, "unexpected character"), false;
            tok_.kind = Tok::Op, tok_.op = Op::Ne;
            return true;
        case '<':
            tok_.kind = Tok::Op;
            tok_.op = two('=') ? Op::Le : two('>') ? Op::Ne : Op::Lt;
            return true;
        case '>': tok_.kind = Tok::Op, tok_.op = two('=') ? Op::Ge : Op::Gt; return true;
        default: return fail(tok_.at, "unexpected character"), false;
        }
    }

    bool advance() { return next(); }

    // Returns the new node's index, which stays valid when the vector grows, as a pointer would
    // not.
    int add(LobbyFilter::Node n) {
        if (f_.nodes_.size() >= LobbyFilter::MaxNodes) return fail(tok_.at, "filter too long");
        f_.nodes_.push_back(std::move(n));
        return static_cast<int>(f_.nodes_.size() - 1);
    }

    // Folds to the left: a OR b OR c becomes (a OR b) OR c. Such a chain does not raise depth
    // although eval() recurses once per link, so there MaxNodes bounds the recursion.
    int parseOr(int depth) {
        int left = parseAnd(depth);
        while (left >= 0 && tok_.kind == Tok::Or) {
            if (!advance()) return -1;
            int right = parseAnd(depth);
            if (right < 0) return -1;
            LobbyFilter::Node n;
            n.kind = LobbyFilter::Node::Kind::Or, n.a = left, n.b = right;
            left = add(std::move(n));
        }
        return left;
    }
    // Binds tighter than OR because parseOr calls it for each operand: a OR b AND c groups as a OR
    // (b AND c).
    int parseAnd(int depth) {
        int left = parseNot(depth);
        while (left >= 0 && tok_.kind == Tok::And) {
            if (!advance()) return -1;
            int right = parseNot(depth);
            if (right < 0) return -1;
            LobbyFilter::Node n;
            n.kind = LobbyFilter::Node::Kind::And, n.a = left, n.b = right;
            left = add(std::move(n));
        }
        return left;
    }
    int parseNot(int depth) {
        // Depth grows by one for each NOT or open parenthesis, which bounds the parser's
        // recursion. Fifteen nested levels pass; the sixteenth gets here with depth 16 and fails.
        if (depth >= LobbyFilter::MaxDepth) return fail(tok_.at, "filter nested too deep");
        if (tok_.kind == Tok::Not) {
            if (!advance()) return -1;
            // Calls parseNot rather than parseAnd, so NOT covers only the next term: NOT a AND b
            // is (NOT a) AND b.
            int inner = parseNot(depth + 1);
            if (inner < 0) return -1;
            LobbyFilter::Node n;
            n.kind = LobbyFilter::Node::Kind::Not, n.a = inner;
            return add(std::move(n));
        }
        if (tok_.kind == Tok::LParen) {
            std::size_t open = tok_.at;
            if (!advance()) return -1;
            int inner = parseOr(depth + 1);
            if (inner < 0) return -1;
            if (tok_.kind != Tok::RParen) return fail(open, "missing closing parenthesis");
            if (!advance()) return -1;
            return inner;
        }
        return parseComparison();
    }
    // Moves past the value as well, so it also fails when the token after it is malformed.
    // Narrowing to int32 loses nothing, as next() has checked the range.
    bool parseValue(LobbyFilter::Value& v) {
        using K = LobbyFilter::Value::Kind;
        switch (tok_.kind) {
        case Tok::Prop: v.kind = K::Prop, v.prop = tok_.prop; break;
        case Tok::Int: v.kind = K::Int, v.number = static_cast<std::int32_t>(tok_.number); break;
        case Tok::Text: v.kind = K::Text, v.text = tok_.text; break;
        default: return fail(tok_.at, tok_.kind == Tok::End ? "filter ends where a value is expected" : "expected a value"), false;
        }
        return advance();
    }
    int parseComparison() {
        LobbyFilter::Node n;
        if (!parseValue(n.lhs)) return -1;
        if (tok_.kind == Tok::Between) {
            if (!advance()) return -1;
            if (!parseValue(n.rhs)) return -1;
            // BETWEEN takes its own AND before parseAnd can see it: in C0 BETWEEN 1 AND 5 AND C1 =
            // 2 the first AND separates the bounds and the second joins two conditions.
            if (tok_.kind != Tok::And) return fail(tok_.at, "expected AND after BETWEEN's lower bound");
            if (!advance()) return -1;
            if (!parseValue(n.hi)) return -1;
            n.kind = LobbyFilter::Node::Kind::Between;
            return add(std::move(n));
        }
        if (tok_.kind != Tok::Op) return fail(tok_.at, "expected a comparison");
        n.op = tok_.op;
        if (!advance()) return -1;
        if (!parseValue(n.rhs)) return -1;
        n.kind = LobbyFilter::Node::Kind::Compare;
        return add(std::move(n));
    }

    std::string_view s_;
    LobbyFilter& f_;
    std::size_t pos_ = 0;
    Token tok_;
    std::string error_;
};

// The parser only views the text, but nodes copy what they keep, so the filter does not depend on
// the text afterwards.
std::optional<LobbyFilter> LobbyFilter::parse(std::string_view text, std::string* error) {
    if (text.size() > MaxLength) {
        if (error) *error = "filter longer than " + std::to_string(MaxLength) + " characters";
        return std::nullopt;
    }
    LobbyFilter f;
    FilterParser p(text, f);
    if (!p.run(error)) return std::nullopt;
    return f;
}

namespace {

// A comparable scalar: number (int or float, compared as double) or text.
struct Scalar {
    enum class Kind { Missing, Number, Text } kind = Kind::Missing;
    double number = 0;
    // Points into the filter's node or the room's properties, so a Scalar must not outlive them.
    const std::string* text = nullptr;
};

// Int and float both fit a double exactly, so a float property of 3.0 equals the integer 3.
Scalar scalarOf(const LobbyFilter::Value& v, const net::PropList& props) {
    using K = LobbyFilter::Value::Kind;
    Scalar s;
    if (v.kind == K::Int) {
        s.kind = Scalar::Kind::Number, s.number = v.number;
    } else if (v.kind == K::Text) {
        s.kind = Scalar::Kind::Text, s.text = &v.text;
    } else {
        static const std::string names[10] = {"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9"};
        const net::Arg* a = net::findProp(props, names[v.prop]);
        if (!a) return s;
        if (auto i = a->get<std::int32_t>()) s.kind = Scalar::Kind::Number, s.number = *i;
        else if (auto f = a->get<float>()) s.kind = Scalar::Kind::Number, s.number = *f;
        else if (auto t = a->get<std::string>()) s.kind = Scalar::Kind::Text, s.text = t;
    }
    // A property that is neither int, float nor text is still Missing here, as if the room lacked
    // it.
    return s;
}

// -1, 0, 1, or 2 when the two cannot be compared.
int compare(const Scalar& a, const Scalar& b) {
    if (a.kind == Scalar::Kind::Missing || a.kind != b.kind) return 2;
    if (a.kind == Scalar::Kind::Number) {
        if (a.number != a.number || b.number != b.number) return 2;  // NaN
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    }
    // Orders text by bytes, so 'B' sorts before 'a' and '10' before '9'.
    int c = a.text->compare(*b.text);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace

// Evaluates one node by recursing into its children. Or and And skip the second operand when the
// first already decides the result.
LobbyFilter::Truth LobbyFilter::eval(int index, const net::PropList& props) const {
    const Node& n = nodes_[static_cast<std::size_t>(index)];
    auto truth = [](bool b) { return b ? Truth::True : Truth::False; };
    switch (n.kind) {
    case Node::Kind::Or: {
        Truth a = eval(n.a, props);
        if (a == Truth::True) return Truth::True;
        Truth b = eval(n.b, props);
        if (b == Truth::True) return Truth::True;
        return a == Truth::False && b == Truth::False ? Truth::False : Truth::Unknown;
    }
    case Node::Kind::And: {
        Truth a = eval(n.a, props);
        if (a == Truth::False) return Truth::False;
        Truth b = eval(n.b, props);
        if (b == Truth::False) return Truth::False;
        return a == Truth::True && b == Truth::True ? Truth::True : Truth::Unknown;
    }
    case Node::Kind::Not: {
        Truth a = eval(n.a, props);
        return a == Truth::Unknown ? a : truth(a == Truth::False);
    }
    case Node::Kind::Compare: {
        int c = compare(scalarOf(n.lhs, props), scalarOf(n.rhs, props));
        // This covers <> too: C1 <> 2 is Unknown, not True, for a room without C1.
        if (c == 2) return Truth::Unknown;
        switch (n.op) {
        case Op::Eq: return truth(c == 0);
        case Op::Ne: return truth(c != 0);
        case Op::Lt: return truth(c < 0);
        case Op::Le: return truth(c <= 0);
        case Op::Gt: return truth(c > 0);
        case Op::Ge: return truth(c >= 0);
        }
        return Truth::Unknown;
    }
    case Node::Kind::Between: {
        Scalar x = scalarOf(n.lhs, props);
        int lo = compare(x, scalarOf(n.rhs, props));
        int hi = compare(x, scalarOf(n.hi, props));
        // With C0 at 7 and C1 missing, C0 BETWEEN C1 AND 5 gives lo 2 and hi 1, so it is False and
        // its NOT is True. With C0 at 3, hi is -1 and the result is Unknown.
        if (lo == 2 || hi == 2) {
            // Kleene AND: a known false side still makes the whole false.
            if ((lo != 2 && lo < 0) || (hi != 2 && hi > 0)) return Truth::False;
            return Truth::Unknown;
        }
        // Both bounds are inclusive, and reversed ones such as BETWEEN 5 AND 1 hold for no number.
        return truth(lo >= 0 && hi <= 0);
    }
    }
    return Truth::Unknown;
}

// A default-constructed filter has root_ -1 and matches no room.
bool LobbyFilter::matches(const net::PropList& props) const {
    return root_ >= 0 && eval(root_, props) == Truth::True;
}

} // namespace kv::server
