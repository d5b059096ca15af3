#pragma once

#include <stdexcept>

namespace engine {

// A touch track that cannot be read: the text names the track, the line and
// what is wrong with it ("swipe.txt:4: touch 1 moves but never began").
class TouchTrackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
