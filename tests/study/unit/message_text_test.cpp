// Values quoted in messages: where the cut at 40 bytes falls when a UTF-8
// character of two, three or four bytes stands across it.
#include "study/common/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QuotedForMessage, IsCutBeforeACharacterItWouldSplit) {
  const std::string a38(38, 'a'), a39(39, 'a'), a37(37, 'a');
  struct Case {
    std::string text;
    std::string quoted;
  } cases[] = {
      {a39 + "\xC3\xBC"
             "d",
       "\"" + a39 + "\"..."},  // ü across the cut
      {a38 + "\xC3\xBC"
             "d",
       "\"" + a38 + "\xC3\xBC\"..."},                    // ü ends at 40
      {a38 + "\xE2\x82\xAC", "\"" + a38 + "\"..."},      // € across it
      {a37 + "\xF0\x9F\x9A\x9A", "\"" + a37 + "\"..."},  // a four-byte one
      {a39 + "\xF0\x9F\x9A\x9A", "\"" + a39 + "\"..."},
      {std::string(44, '\x80'), "\"" + std::string(40, '\x80') + "\"..."},  // no UTF-8 at all
      {a39 + "\xC3\xBC", "\"" + a39 + "\"..."},
      {std::string(40, 'a'), "\"" + std::string(40, 'a') + "\""},
  };
  for (const Case& c : cases) EXPECT_EQ(quoted_for_message(c.text), c.quoted) << c.text.size();
}

}  // namespace
