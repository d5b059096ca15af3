#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "vesk/net/http/HttpLoader.h"
#include "vesk/net/http/TransferProgress.h"

namespace vesk {

// The loader's upload of one file below the data folder, sent as one
// multipart part, with the stop request, the task's stall limit and the
// progress reports of a download. The answer's body is not read.
class HttpUpload {
 public:
  HttpUpload(const HttpTask& task, const HttpLoadEvent& onCallback,
             const std::atomic<bool>& shouldStop);

  ELoadState Run(const HttpLoaderTimeouts& timeouts);

 private:
  void Report(ELoadState state, float increment, float speed, std::int64_t length) const;
  // The multipart framing around the file, for this file and a fresh boundary.
  void Frame(const std::filesystem::path& file);
  long ReadBody(std::span<char> buffer);
  long ReadFile(std::span<char> buffer);
  static long TakeFrom(const std::string& text, std::size_t& done, std::span<char> buffer);
  std::int64_t DeclaredLength() const;

  const HttpTask& task_;
  const HttpLoadEvent& onCallback_;
  const std::atomic<bool>& shouldStop_;
  std::ifstream in_;
  std::int64_t fileLength_ = 0;
  std::string opening_;
  std::string partHeader_;
  std::string closing_;
  std::string prefix_;  // opening_ + partHeader_
  std::string boundary_;
  std::size_t prefixSent_ = 0;
  std::size_t closingSent_ = 0;
  std::int64_t sent_ = 0;
  TransferProgress progress_;
  bool stopped_ = false;
  bool stalled_ = false;
};

}  // namespace vesk
