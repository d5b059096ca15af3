#pragma once

#include <vector>

#include "engine/ui/PointerSource.h"

namespace engine {

// A pointer source fed by hand: whoever sees pointers pushes them, the
// event system takes them in the next frame. Main thread only.
class PointerEventQueue final : public PointerSource {
 public:
  void Push(PointerSample sample) { samples_.push_back(sample); }
  void Down(Vector2 position, int pointerId = 0);
  void Move(Vector2 position, int pointerId = 0);
  void Up(Vector2 position, int pointerId = 0);
  void Scroll(Vector2 position, Vector2 delta, int pointerId = 0);
  void Submit();
  void TakeSamples(std::vector<PointerSample>& samples) override;

 private:
  std::vector<PointerSample> samples_;
};

}  // namespace engine
