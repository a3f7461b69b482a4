// The finish page's "restart now": the request a user makes from the
// Start menu. Programs with unsaved work are asked to close and may hold
// the restart back; nothing is forced closed, so no one loses their work
// to an installation.
#pragma once

namespace zor {

// True when Windows took the request (it restarts once every program has
// agreed).
bool RequestRestart();

}  // namespace zor
