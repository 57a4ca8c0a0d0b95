/*
 * Forwards the button's scene index to the background load it inherits from ProgressLoad.
 */
#include "battle/LoadingBar.h"

namespace kv {

void LoadingBar::describe(Operations<LoadingBar>& ops) { ops.message("LoadLevel", &LoadingBar::LoadLevel); }

void LoadingBar::LoadLevel(int sceneIndex) { loadWithProgress(sceneIndex); }

} // namespace kv
