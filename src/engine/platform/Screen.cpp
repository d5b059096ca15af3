/*
 * Holds the screen facts in one process-wide state whose fields are read and written under a
 * mutex, apart from the count of size changes, which is atomic. Setting a size also replaces the
 * safe area, so a host with a narrower safe area must set it after the size.
 */
#include "engine/platform/Screen.h"

#include <atomic>
#include <mutex>

namespace engine {
namespace {

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;

// Input and UI code on the main thread read it; a lock keeps size and safe
// area consistent for any other reader.
struct ScreenState {
  std::mutex mutex;
  int width = kDefaultWidth;
  int height = kDefaultHeight;
  Rect safeArea{0, 0, kDefaultWidth, kDefaultHeight};
  int sleepTimeout = Screen::SystemSetting;
  bool fullScreen = true;
  std::atomic<std::uint64_t> sizeChanges{0};
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

Rect WholeScreen(int width, int height) {
  // Braces refuse to narrow a run-time int to float, hence the casts; the constants in ScreenState
  // need none.
  return Rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
}

}  // namespace

int Screen::Width() {
  ScreenState& state = State();
  std::lock_guard lock(state.mutex);
  return state.width;
}

int Screen::Height() {
  ScreenState& state = State();
  std::lock_guard lock(state.mutex);
  return state.height;
}

void Screen::SetSize(int width, int height) {
  ScreenState& state = State();
  std::lock_guard lock(state.mutex);
  state.width = width;
  state.height = height;
  state.safeArea = WholeScreen(width, height);
  // Setting the same size again counts too. The count goes up while the mutex is held, so a thread
  // that sees the new number and then calls Width or Height gets the new size, even with relaxed
  // ordering.
  state.sizeChanges.fetch_add(1, std::memory_order_relaxed);
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
  // SetSize locks the mutex itself, so it has to finish before the lock below is taken; the other
  // way round would deadlock.
  SetSize(width, height);
  ScreenState& state = State();
  std::lock_guard lock(state.mutex);
  state.fullScreen = fullScreen;
}

bool Screen::FullScreen() {
  ScreenState& state = State();
  std::lock_guard lock(state.mutex);
  return state.fullScreen;
}

std::uint64_t Screen::SizeChanges() { return State().sizeChanges.load(std::memory_order_relaxed); }

Rect Screen::SafeArea() {
  ScreenState& state = State();
  std::lock_guard lock(state.mutex);
  return state.safeArea;
}

void Screen::SetSafeArea(Rect area) {
  ScreenState& state = State();
  std::lock_guard lock(state.mutex);
  state.safeArea = area;
}

int Screen::SleepTimeout() {
  ScreenState& state = State();
  std::lock_guard lock(state.mutex);
  return state.sleepTimeout;
}

void Screen::SetSleepTimeout(int timeout) {
  ScreenState& state = State();
  std::lock_guard lock(state.mutex);
  state.sleepTimeout = timeout;
}

void Screen::Reset() {
  ScreenState& state = State();
  std::lock_guard lock(state.mutex);
  state.width = kDefaultWidth;
  state.height = kDefaultHeight;
  // The count is raised and not put back to 0: a cache that remembers count 3 must find 4 here, or
  // it could later meet its old number and keep outdated positions.
  state.sizeChanges.fetch_add(1, std::memory_order_relaxed);
  state.safeArea = WholeScreen(kDefaultWidth, kDefaultHeight);
  state.fullScreen = true;
  state.sleepTimeout = SystemSetting;
}

}  // namespace engine
