#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace vesktest {

// Runs `action`, which must fail with an `Error` whose text matches `message`
// (a plain text means exactly that text).
template <typename Error, typename Action>
void ExpectError(Action&& action, const testing::Matcher<std::string>& message) {
  try {
    action();
    ADD_FAILURE() << "no error; expected one whose text "
                  << testing::DescribeMatcher<std::string>(message);
  } catch (const Error& error) {
    EXPECT_THAT(std::string(error.what()), message);
  }
}

}  // namespace vesktest
