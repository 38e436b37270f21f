// Secure event input as pelloran reports it: which readings of the session are a change, and
// that a press held when it begins is ended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event_line.h"
#include "fn_state.h"
#include "secure_input_state.h"

namespace {

using pelloran::SecureInput;
using pelloran::SecureInputChange;

const char* Name(SecureInputChange change) {
  switch (change) {
    case SecureInputChange::kBegan:
      return "began";
    case SecureInputChange::kMoved:
      return "moved";
    case SecureInputChange::kEnded:
      return "ended";
    case SecureInputChange::kNone:
      break;
  }
  return "-";
}

TEST(SecureInputState, ReadingsGiveAChangeOnlyWhenItBeginsMovesOrEnds) {
  struct Case {
    std::vector<SecureInput> readings;
    std::vector<std::string> changes;
  };
  const Case cases[] = {
      {{{false, 0}, {false, 0}}, {"-", "-"}},
      {{{true, 12}, {true, 12}, {false, 0}, {false, 0}}, {"began", "-", "ended", "-"}},
      {{{true, 12}, {true, 34}, {true, 0}, {true, 0}}, {"began", "moved", "moved", "-"}},
      // A pid that comes with "off" means nothing.
      {{{false, 12}, {true, 0}, {false, 34}}, {"-", "began", "ended"}},
  };
  for (const Case& c : cases) {
    pelloran::reportedSecureInput = SecureInput{};
    std::vector<std::string> changes;
    for (const SecureInput& reading : c.readings) {
      changes.push_back(Name(pelloran::secureInputChange(reading)));
    }
    EXPECT_EQ(changes, c.changes);
  }
}

TEST(SecureInputState, ItsBeginningEndsAHeldPressOnce) {
  const int keyboard = 0;
  pelloran::previousFnState = false;
  pelloran::fnPressingDevice = nullptr;
  EXPECT_EQ(pelloran::fnSecureInputBegan(), nullptr);
  EXPECT_STREQ(pelloran::fnStateChange(0xFF, 3, 1, &keyboard), "fnDown");
  EXPECT_STREQ(pelloran::fnSecureInputBegan(), "fnUp");
  EXPECT_EQ(pelloran::fnSecureInputBegan(), nullptr);
  // The release, should it come after all, repeats the state and writes nothing; unplugging the
  // keyboard neither.
  EXPECT_EQ(pelloran::fnStateChange(0xFF, 3, 0, &keyboard), nullptr);
  EXPECT_EQ(pelloran::fnDeviceRemoved(&keyboard), nullptr);
  EXPECT_STREQ(pelloran::fnStateChange(0xFF, 3, 1, &keyboard), "fnDown");
}

TEST(SecureInputState, LinesAreExactBytes) {
  EXPECT_EQ(pelloran::secureInputOnLine(123), "{\"event\":\"secureInputOn\",\"pid\":123}\n");
  EXPECT_EQ(pelloran::secureInputOnLine(2147483647),
            "{\"event\":\"secureInputOn\",\"pid\":2147483647}\n");
  EXPECT_EQ(pelloran::secureInputOnLine(0), "{\"event\":\"secureInputOn\"}\n");
  EXPECT_EQ(pelloran::secureInputOnLine(-1), "{\"event\":\"secureInputOn\"}\n");
  EXPECT_EQ(pelloran::eventLine("secureInputOff"), "{\"event\":\"secureInputOff\"}\n");
}

}  // namespace
