// The messages the program shows while a test runs, read off the screen.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

class MessageLog {
 public:
  // Queues, after the keys already scripted, a look at the message rows and a key
  // that takes the message away.
  void Answer();
  // Whether a message of that number, holding text, was shown.
  testing::AssertionResult Saw(int number, const std::string& text) const;
  void Clear() { shown_.clear(); }

 private:
  std::vector<std::string> shown_;
};

}  // namespace testsupport
