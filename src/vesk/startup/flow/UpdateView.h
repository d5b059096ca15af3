#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vesk {

// What the updates show on the loading screen and report; the loading-screen
// controller wires it. Unset parts are skipped.
struct UpdateView {
  std::function<void(const std::string&)> setStatus;  // the status line
  std::function<void(const std::string&)> setSpeed;   // the speed line
  std::function<void(float)> setFill;                 // the progress fill, 0 to 1
  std::function<void()> stopOpeningAnimation;
  // The start-up dialog whose closing restarts the controller.
  std::function<void(const std::string&)> showLoadError;
  // A telemetry point; point 0 is a download report (address, total length,
  // bytes downloaded).
  std::function<void(int point, const std::string& fileUrl, std::int64_t fileSize,
                     std::int64_t downSize)>
      report;
  // The network trace after failed package downloads (trace domain, the
  // domain that failed).
  std::function<void(const std::string& domain, const std::string& fileUrl)> traceReport;

  void Status(const std::string& text) const {
    if (setStatus) setStatus(text);
  }
  void Speed(const std::string& text) const {
    if (setSpeed) setSpeed(text);
  }
  void Fill(float value) const {
    if (setFill) setFill(value);
  }
  void Report(int point, const std::string& fileUrl = {}, std::int64_t fileSize = 0,
              std::int64_t downSize = 0) const {
    if (report) report(point, fileUrl, fileSize, downSize);
  }
};

}  // namespace vesk
