#pragma once
// `korvane play --language NAME`: presses that language's button on the main menu before the
// first battle, and reports what the battle showed in it (the countdown's last word and the
// ammunition caption) in the summary.

namespace kv::app {

void registerLanguageAgent();

} // namespace kv::app
