#pragma once
// Long work (loading and painting a large drawing) off the user-interface
// thread, without giving up the one-command-at-a-time order of the program.

#include <functional>

namespace tovrin::app {

// Runs `work` on a worker thread and returns when it is done, rethrowing what it
// threw. Meanwhile the calling (user-interface) thread keeps delivering paint,
// timer and posted events, so the windows stay painted and a progress bar moves,
// but holds mouse and keyboard input back until the work is over, and shows the
// busy cursor. `work` must not touch widgets; it reports through posted events.
void RunInBackground(const std::function<void()>& work);

// True while RunInBackground waits for its work; commands that arrive through
// the event loop in that time (window activation, close) must not start.
bool BackgroundWorkRunning();

}  // namespace tovrin::app
