#pragma once
// The lengths of the game's sound clips, by clip name. Clips are content, registered once for
// the process like templates; a clip nobody registered lasts 1 second.

#include <string_view>

namespace kv {

class AudioClips {
public:
    // Lengths that are not positive and finite are ignored.
    static void setLength(std::string_view clip, float seconds);
    static float length(std::string_view clip);
};

} // namespace kv
