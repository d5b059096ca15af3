#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vesk {

// The MD5 of a transfer's bytes, taken piece by piece as they arrive, so
// the file need not be read back to be checked.
class ReceivedMd5 {
 public:
  ReceivedMd5();
  ~ReceivedMd5();
  ReceivedMd5(const ReceivedMd5&) = delete;
  ReceivedMd5& operator=(const ReceivedMd5&) = delete;

  void Restart();
  void Add(std::string_view piece);
  // Lower-case hex, as MobileUtil::GenMD5 gives it; restarts afterwards.
  std::string Finish();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace vesk
