#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

// A scripted stream of timed touches and keys, so gestures replay the same on
// the manual clock. One event a line, times in seconds of real time from the
// start of the run, never going back:
//
//   # comment
//   0.000 down 0 540 960      finger 0 touches (x, y in screen pixels, origin lower left)
//   0.050 move 0 560 960
//   0.100 up 0 560 960        or: cancel 0 560 960
//   1.000 key escape down     keys: escape (Android's back), return, space,
//   1.200 key escape up       backspace, left, right, up, down
//
// See docs/TOUCH_TRACKS.md.
class TouchTrack {
 public:
  struct Entry {
    double time;
    InputEvent event;
    int line;
    bool operator==(const Entry&) const = default;
  };

  // Throws TouchTrackError naming `name` and the line for a malformed line, a
  // time that goes back, or a finger that moves, lifts or is cancelled
  // without having begun (or begins while down).
  static TouchTrack Parse(std::string_view text, std::string_view name);
  // Reads the file (errors name its file name); throws TouchTrackError when
  // it cannot be read.
  static TouchTrack Load(const std::filesystem::path& file);

  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace engine
