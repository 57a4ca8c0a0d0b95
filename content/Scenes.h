#pragma once

namespace kv::content {

// Build index 0: the main menu; 1 and 2: battle maps.
void registerScenes();

} // namespace kv::content
