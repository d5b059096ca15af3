/*
 * Gathers body pieces until one would pass the limit; from then on every piece is refused.
 */
#include "engine/web/ResponseBody.h"

namespace engine {

bool ResponseBody::Append(std::string_view piece) {
  // The kept size never passes limit_, so the subtraction cannot wrap: 8 of 10 bytes kept leave
  // room for 2.
  if (exceeded_ || piece.size() > limit_ - bytes_.size()) {
    exceeded_ = true;
    bytes_.clear();
    bytes_.shrink_to_fit();
    return false;
  }
  bytes_.append(piece);
  return true;
}

std::string ResponseBody::LimitError() const {
  return "The response body is larger than " + std::to_string(limit_) + " bytes";
}

}  // namespace engine
