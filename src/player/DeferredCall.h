#pragma once
// The deferred saves of the account store and the player records go through these two calls
// and nothing else, so where the frame calls come from is decided in one place: the scene
// manager SchudleManger (NextFrameCallOnce and NextFrame).
//
// Frame arithmetic: a call made during frame N's update with a count of c runs in the late
// pass of frame N + c; a call made by another deferred call during the late pass of frame N
// with a count of c runs in the late pass of frame N + c too. A keyed call is merged while it
// is pending: further calls with the same key are ignored until it has run.
//
// Exceptions thrown by an action are logged as warnings and never leave the pass. With no
// current world the call cannot run and is dropped with a warning; the stores keep their own
// pending flags, so their Flush still writes what such a call would have written.
#include <functional>

namespace CFramework {

void CallAfterFrames(int key, int frames, std::function<void()> action);
void CallNextFrame(std::function<void()> action);

}  // namespace CFramework
