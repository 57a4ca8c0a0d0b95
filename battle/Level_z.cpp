/*
 * Start and the button message share one method, and a call made while the load is running does
 * nothing.
 */
#include "battle/Level_z.h"

namespace kv {

void Level_z::describe(Operations<Level_z>& ops) { ops.message("LoadLevel", &Level_z::LoadLevel); }

void Level_z::start() { LoadLevel(); }

void Level_z::LoadLevel() { loadWithProgress(sceneIndex); }

} // namespace kv
