/*
 * Redraws one line by returning to its start, and ends it only if something was drawn.
 */
#include "cli/ProgressBar.h"

#include <string>

namespace vesk::cli {

void ProgressBar::Show(std::size_t done, std::size_t total) {
  // No files count as done, which also avoids dividing by zero; 1000 of 2000 gives 50 percent, 15
  // of 30 cells.
  const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  const int filled = percent * kWidth / 100;
  out_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
       << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << done << "/"
       << total << " files" << std::flush;
  drawn_ = true;
}

void ProgressBar::Finish() {
  if (drawn_) out_ << "\n";
  drawn_ = false;
}

}  // namespace vesk::cli
