/*
 * Gives input tests a fixture that steps a player by hand and clears the static Input state before
 * and after each test.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Console.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Player.h"

namespace inputtest {

constexpr double kFrame = 1.0 / 30;

// A manual-clock player with input running, the queue and touches empty.
class InputTest : public ::testing::Test {
 protected:
  InputTest() : input(player) {
    engine::Input::Reset();
    engine::Screen::Reset();
  }
  ~InputTest() override { engine::Input::Reset(); }

  void Frame() { player.Step(kFrame); }
  engine::InputQueue& Queue() { return engine::Input::Queue(); }

  engine::ConsoleCapture console;
  // Must stay declared before input, whose constructor receives it, since members are built in
  // declaration order.
  engine::Player player;
  engine::InputSystem input;
};

}  // namespace inputtest
