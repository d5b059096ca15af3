#pragma once

#include <string>
#include <vector>

namespace engine {

// The graphics quality a game asks for: a level among the named ones
// (lowest first; the highest at start) and the texture limit, how many
// times textures are halved for drawing (0 for full size). Main thread only.
class QualitySettings {
 public:
  static const std::vector<std::string>& Names();
  static int GetQualityLevel();
  // Throws std::out_of_range for a level outside the names.
  static void SetQualityLevel(int level);
  static int MasterTextureLimit();
  // Throws std::out_of_range for a negative limit.
  static void SetMasterTextureLimit(int limit);

  static void Reset();
};

}  // namespace engine
