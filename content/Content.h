#pragma once
// Registers every template and the scenes of the build list. Safe to call more than once.

namespace kv::content {

void registerAll();

} // namespace kv::content
