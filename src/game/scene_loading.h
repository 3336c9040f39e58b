// Loading another scene in place of the current one, cleanly: every running tween is killed first (none
// completes), so no delayed call of the old scene reaches into the new one. A name that is not in the scene
// index is refused before anything is touched: one log line names it and the current scene plays on.
#pragma once

#include <string>

/// True when the switch to `sceneName` was requested (it happens at the end of the frame).
bool LoadSceneCleanly(const std::string& sceneName);
