/*
 * Records the GUI that behaviours describe in OnGUI, draws it, and matches touches to its buttons.
 * Run drops the last frame's records, lets the behaviours add new ones through AddTriangles and
 * AddButton, and then tests the touches against the buttons just placed. Draw only reads the
 * records, so it belongs after Run in a frame. Everything passes through one shared GuiState,
 * where the current depth and colour apply to whichever behaviour is running.
 */
#include "engine/render/GuiPass.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <utility>

#include "engine/assets/Texture2D.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/RasterVertex.h"
#include "engine/render/Rasterizer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/BehaviourLoop.h"
#include "engine/scene/Ref.h"

namespace engine {
namespace {

using ButtonKey = std::pair<int, int>;  // behaviour instance id, order in its OnGUI

struct Drawing {
  int depth = 0;
  // Tells a drawing made without a texture from one whose texture has since been destroyed, as the
  // reference is empty in both cases.
  bool textured = false;
  Ref<Texture2D> texture;
  std::vector<GuiPass::Vertex> vertices;
  std::vector<std::uint32_t> indices;
};

struct PlacedButton {
  ButtonKey key;
  Rect rect;
  int depth = 0;
};

struct GuiState {
  std::vector<Drawing> drawings;
  std::vector<PlacedButton> buttons;
  std::set<ButtonKey> clicked;     // by the last frame's touches, read in this frame
  std::set<ButtonKey> newClicks;   // by this frame's touches, read in the next
  std::map<int, Vector2> pressed;  // finger id to where it went down, GUI pixels
  int behaviour = 0;
  int nextButton = 0;
  int depth = 0;
  Color color{1, 1, 1, 1};
  Rasterizer rasterizer;
  std::vector<RasterVertex> scratch;
};

GuiState& State() {
  // Made on first use and not deleted, so no destructor runs for it at program exit.
  static GuiState* state = new GuiState();
  return *state;
}

// The left and top edges belong to the rectangle, the right and bottom ones do not. Of two buttons
// spanning x 0 to 50 and 50 to 100, only the second holds x = 50.
bool Contains(const Rect& rect, Vector2 point) {
  return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y &&
         point.y < rect.y + rect.height;
}

// Screen y counts from the bottom: on a screen 800 high, y 700 becomes 100.
Vector2 ToGui(Vector2 screen) {
  return {screen.x, static_cast<float>(Screen::Height()) - screen.y};
}

// Buttons are placed in drawing order within a depth, so the last one of the
// lowest depth that holds both points is on top.
const PlacedButton* TopmostHolding(Vector2 down, Vector2 up) {
  const PlacedButton* top = nullptr;
  for (const PlacedButton& button : State().buttons) {
    if (!Contains(button.rect, down) || !Contains(button.rect, up)) continue;
    if (top == nullptr || button.depth <= top->depth) top = &button;
  }
  return top;
}

void TakeTouches() {
  GuiState& state = State();
  // A frame without buttons forgets the presses, so a finger held through it does not click when
  // it lifts later.
  if (state.buttons.empty()) {
    state.pressed.clear();
    return;
  }
  for (const Touch& touch : Input::Touches()) {
    const Vector2 at = ToGui(touch.position);
    if (touch.phase == TouchPhase::Began) {
      state.pressed[touch.fingerId] = at;
      continue;
    }
    if (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled) continue;
    const auto press = state.pressed.find(touch.fingerId);
    // The finger went down before there were buttons to hear it, so its lift is ignored.
    if (press == state.pressed.end()) continue;
    // A cancelled touch only loses its press and clicks nothing.
    if (touch.phase == TouchPhase::Ended) {
      if (const PlacedButton* button = TopmostHolding(press->second, at)) {
        state.newClicks.insert(button->key);
      }
    }
    state.pressed.erase(press);
  }
}

void BeginBehaviour(Behaviour& behaviour) {
  GuiState& state = State();
  // Buttons are numbered from 0 within each behaviour: the second one of behaviour 7 has the key
  // (7, 1). A click is read a frame later by this key, so an OnGUI that places a different number
  // of buttons before it hands the click to another button.
  state.behaviour = behaviour.InstanceId();
  state.nextButton = 0;
  state.depth = 0;
  state.color = {1, 1, 1, 1};
}

RasterTexture TextureOf(const Texture2D& texture) {
  RasterTexture raster;
  raster.pixels = texture.UploadedPixels();
  raster.width = texture.Width();
  raster.height = texture.Height();
  raster.filter = texture.GetFilterMode();
  raster.wrap = texture.GetWrapMode();
  return raster;
}

void DrawOne(const Drawing& drawing, RenderTarget& target) {
  if (drawing.textured && !drawing.texture) return;
  GuiState& state = State();
  const float width = static_cast<float>(target.Width());
  const float height = static_cast<float>(target.Height());
  state.scratch.resize(drawing.vertices.size());
  for (std::size_t i = 0; i < drawing.vertices.size(); ++i) {
    const GuiPass::Vertex& v = drawing.vertices[i];
    // GUI pixels to clip space, with y turned over: on a 200 by 100 target, the point (50, 25)
    // becomes (-0.5, 0.5).
    state.scratch[i].position = {2 * v.position.x / width - 1, 1 - 2 * v.position.y / height, 0, 1};
    state.scratch[i].uv = v.uv;
    state.scratch[i].color = v.color;
  }
  RasterState raster;
  raster.viewport = {0, 0, width, height};
  raster.clip = target.Area();
  raster.blend = BlendMode::AlphaBlend;
  if (drawing.textured) raster.texture = TextureOf(*drawing.texture);
  state.rasterizer.DrawTriangles(target, raster, state.scratch, drawing.indices);
}

}  // namespace

void GuiPass::Run() {
  GuiState& state = State();
  // Must come before the OnGUI calls, since AddButton reads clicked; newClicks is left empty for
  // this frame's touches.
  state.clicked = std::exchange(state.newClicks, {});
  state.drawings.clear();
  state.buttons.clear();
  BehaviourLoop& loop = BehaviourLoop::Instance();
  if (loop.AnyGuiReceiver()) loop.RunGuis(BeginBehaviour);
  TakeTouches();
}

bool GuiPass::HasDrawing() { return !State().drawings.empty(); }

void GuiPass::Draw(RenderTarget& target) {
  const std::vector<Drawing>& drawings = State().drawings;
  if (drawings.empty()) return;
  // Sorts indices, so the records stay in call order and their vertex lists are not moved. The
  // stable sort keeps call order within a depth.
  std::vector<std::size_t> order(drawings.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&drawings](std::size_t a, std::size_t b) {
    return drawings[a].depth > drawings[b].depth;
  });
  for (std::size_t index : order) DrawOne(drawings[index], target);
}

int GuiPass::Depth() { return State().depth; }

void GuiPass::SetDepth(int depth) { State().depth = depth; }

Color GuiPass::CurrentColor() { return State().color; }

void GuiPass::SetColor(Color color) { State().color = color; }

void GuiPass::AddTriangles(Texture2D* texture, std::vector<Vertex> vertices,
                           std::vector<std::uint32_t> indices) {
  // A call without triangles leaves no record, so HasDrawing does not count it.
  if (indices.empty()) return;
  GuiState& state = State();
  state.drawings.push_back({state.depth, texture != nullptr, Ref<Texture2D>(texture),
                            std::move(vertices), std::move(indices)});
}

bool GuiPass::AddButton(Rect rect) {
  GuiState& state = State();
  const ButtonKey key{state.behaviour, state.nextButton++};
  state.buttons.push_back({key, rect, state.depth});
  return state.clicked.contains(key);
}

void GuiPass::Reset() {
  GuiState& state = State();
  state.drawings.clear();
  state.buttons.clear();
  state.clicked.clear();
  state.newClicks.clear();
  state.pressed.clear();
  state.depth = 0;
  state.color = {1, 1, 1, 1};
}

}  // namespace engine
