#pragma once

#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

class RectTransform;

// Runs the layout of a hierarchy: first widths (elements measured children
// first, then controllers set sizes parents first), then heights the same
// way, so measured heights see the widths just set (wrapped text).
// Main thread only.
class LayoutRebuilder {
 public:
  // Queues the outermost layout root above `rect` for the next rebuild.
  static void MarkLayoutForRebuild(RectTransform* rect);
  // Rebuilds everything queued; destroyed roots are skipped.
  static void RebuildPending();
  static void ForceRebuildLayoutImmediate(RectTransform& root);

 private:
  static std::vector<Ref<RectTransform>>& Pending();
};

}  // namespace engine
