/*
 * Registers QuitGame as a named message that logs a line, then quits the application.
 */
#include "battle/quit.h"

#include "engine/core/Log.h"
#include "engine/render/Application.h"

namespace kv {

void quit::describe(Operations<quit>& ops) { ops.message("QuitGame", &quit::QuitGame); }

void quit::QuitGame() {
    Log::info("Quit!");
    Application::quit();
}

} // namespace kv
