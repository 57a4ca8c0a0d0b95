#pragma once
// UTF-8 to code points and back. Bytes that are not UTF-8 decode as U+FFFD.

#include <string>
#include <string_view>

namespace kv::text {

std::u32string decodeUtf8(std::string_view utf8);
std::string encodeUtf8(std::u32string_view codePoints);

} // namespace kv::text
