#pragma once
// Work handed to the main thread by other threads (the HTTP worker posts its
// completion callbacks here). The frame loop drains the queue once per frame,
// before the scheduler runs, so every game callback runs on the main thread.

#include <functional>

namespace engine {

namespace main_thread {
// Safe from any thread.
void post(std::function<void()> task);
// Runs everything posted so far, in order; main thread only. Returns how
// many tasks ran.
int drain();
}  // namespace main_thread

}  // namespace engine
