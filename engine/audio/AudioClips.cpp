/*
 * Keeps one process-wide table of clip lengths, which audio sources read to tell when a clip ends
 * or wraps.
 */
#include "engine/audio/AudioClips.h"

#include <cmath>
#include <map>
#include <string>

namespace kv {
namespace {

// Built on first use, so registration during static initialisation works too.
std::map<std::string, float, std::less<>>& lengths() {
    static std::map<std::string, float, std::less<>> table;
    return table;
}

} // namespace

void AudioClips::setLength(std::string_view clip, float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return;
    auto& t = lengths();
    auto it = t.find(clip);
    if (it == t.end()) t.emplace(std::string(clip), seconds);
    else it->second = seconds;
}

float AudioClips::length(std::string_view clip) {
    auto& t = lengths();
    auto it = t.find(clip);
    return it == t.end() ? 1.0f : it->second;
}

} // namespace kv
