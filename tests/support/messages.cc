/*
 * Queues a screen reading for each message a test expects and later searches the readings, so
 * Answer must be called before the code that shows the message runs.
 */
#include "support/messages.h"

#include "platform/headless.h"

namespace testsupport {

void MessageLog::Answer() {
  platform::headless::PushCall([this] {
    shown_.push_back(platform::headless::RowText(23) + platform::headless::RowText(24));
  });
  platform::headless::PushKeys(" ");
}

testing::AssertionResult MessageLog::Saw(int number, const std::string& text) const {
  for (const auto& m : shown_)
    if (m.find(text) != std::string::npos &&
        m.find("Message number " + std::to_string(number)) != std::string::npos)
      return testing::AssertionSuccess();
  return testing::AssertionFailure() << "no message " << number << " \"" << text << "\"";
}

}  // namespace testsupport
