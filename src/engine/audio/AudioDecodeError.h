#pragma once

#include <stdexcept>

namespace engine {

// A clip that cannot be decoded: damaged, truncated or of a format the
// engine does not play. The text names the clip and what is wrong.
class AudioDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
