// The platform's words for paths, file addresses, command-line parameters and UTF-16 text.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

// An empty path is expected not to count as absolute. The file address keeps the space in the path
// as it stands rather than escaping it.
TEST(PlatformNames, AbsolutePathsAndFileAddresses) {
  EXPECT_TRUE(platform::IsAbsolutePath("/srv/www/"));
  EXPECT_FALSE(platform::IsAbsolutePath("www/"));
  EXPECT_FALSE(platform::IsAbsolutePath(""));
  EXPECT_EQ(platform::FileUrl("/srv/my www/index.html"), "file:///srv/my www/index.html");
}

TEST(PlatformNames, EachParameterIsOneArgumentAsItIs) {
  EXPECT_EQ(platform::PathParameter("/a b/c.pb"), "/a b/c.pb");
}

// Characters up to U+00FF become one byte of the same value. Anything beyond becomes a single "?",
// whether it is a whole surrogate pair or a lone high half.
TEST(PlatformNames, Utf16TextInTheCodePage) {
  EXPECT_EQ(platform::AnsiFromUtf16(u"ab\u00E9\u00FF"), "ab\xE9\xFF");
  EXPECT_EQ(platform::AnsiFromUtf16(u"\u20AC1"), "?1");
  EXPECT_EQ(platform::AnsiFromUtf16(u"x\U0001F600y"), "x?y") << "a surrogate pair is one character";
  EXPECT_EQ(platform::AnsiFromUtf16(std::u16string(1, char16_t(0xD800)) + u"z"), "?z") << "a lone half";
}

}  // namespace
