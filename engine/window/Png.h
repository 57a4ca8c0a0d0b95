#pragma once
// Writes RGBA pixels (rows top first) as a PNG file.

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// False, with one line in `error`, when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, std::string& error);

} // namespace kv
