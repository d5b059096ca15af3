/*
 * Decides from size and network whether a download may start without a question, and formats the
 * size; both functions are pure and keep no state.
 */
#include "vesk/startup/flow/DownloadPrompt.h"

#include "engine/core/Formatter.h"

namespace vesk {

bool DownloadPrompt::StartsWithoutAsking(std::int64_t totalBytes,
                                         engine::NetworkReachability reachability) {
  return totalBytes <= kAskAboveBytes ||
         reachability == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

std::string DownloadPrompt::SizeText(std::int64_t totalBytes) {
  return engine::Formatter::Format("{0:N1}M", totalBytes / kMB);
}

}  // namespace vesk
