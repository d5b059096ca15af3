/*
 * Turns pointer calls into samples and keeps them in call order until TakeSamples hands them over
 * and empties the queue. A submit carries pointer 0 and no position.
 */
#include "engine/ui/PointerEventQueue.h"

namespace engine {

void PointerEventQueue::Down(Vector2 position, int pointerId) {
  Push({pointerId, PointerSample::Phase::Down, position, {}});
}

void PointerEventQueue::Move(Vector2 position, int pointerId) {
  Push({pointerId, PointerSample::Phase::Move, position, {}});
}

void PointerEventQueue::Up(Vector2 position, int pointerId) {
  Push({pointerId, PointerSample::Phase::Up, position, {}});
}

void PointerEventQueue::Scroll(Vector2 position, Vector2 delta, int pointerId) {
  Push({pointerId, PointerSample::Phase::Scroll, position, delta});
}

void PointerEventQueue::Submit() { Push({0, PointerSample::Phase::Submit, {}, {}}); }

void PointerEventQueue::TakeSamples(std::vector<PointerSample>& samples) {
  // Appends, so samples the caller already gathered stay in front.
  samples.insert(samples.end(), samples_.begin(), samples_.end());
  samples_.clear();
}

}  // namespace engine
