/*
 * Checks the texts behind a failed page load: the error page escapes what is put into it, the
 * no-answer reason is worded from a number of milliseconds, and the answer time falls back to its
 * default when the environment variable is unusable.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/webhost/host_settings.h"
#include "platform/webhost/load_error_page.h"
#include "tests/support/scoped_env.h"

namespace {

// Addresses come from pages and configuration, reasons from the engine: both
// reach the page as text only.
TEST(LoadErrorPageTest, AddressAndReasonAreShownAsText) {
  const std::string page = webhost::LoadErrorPage(
      "http://127.0.0.1:9/a?b=\"><script>alert(1)</script>&c='d'", "Refused <b>hard</b> & fast");
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  // Both kinds of quote are escaped too, so the address could not end an attribute value either.
  EXPECT_NE(page.find("http://127.0.0.1:9/a?b=&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;"
                      "&amp;c=&apos;d&apos;"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("Refused &lt;b&gt;hard&lt;/b&gt; &amp; fast"), std::string::npos);
  EXPECT_NE(page.find("location.reload()"), std::string::npos);
}

TEST(LoadErrorPageTest, NoAnswerReasonNamesTheTime) {
  EXPECT_EQ(webhost::NoAnswerReason(30000), "The server did not answer within 30 seconds.");
  EXPECT_EQ(webhost::NoAnswerReason(1000), "The server did not answer within 1 second.");
  // 1500 / 1000 keeps its fraction, and exactly 1000 takes the singular "second".
  EXPECT_EQ(webhost::NoAnswerReason(1500), "The server did not answer within 1.5 seconds.");
}

TEST(LoadErrorPageTest, AnswerTimeIsThirtySecondsUnlessTheEnvironmentShortensIt) {
  {
    test_support::ScopedEnv unset("QUORVAT_LOAD_ANSWER_MS", nullptr);
    EXPECT_EQ(webhost::DefaultHostSettings().load_answer_ms, 30000);
  }
  // None of these is a positive whole number; "12x" shows that leading digits are not enough.
  for (const char* ignored : {"", "0", "-5", "12x"}) {
    test_support::ScopedEnv bad("QUORVAT_LOAD_ANSWER_MS", ignored);
    EXPECT_EQ(webhost::DefaultHostSettings().load_answer_ms, 30000) << ignored;
  }
  test_support::ScopedEnv shortened("QUORVAT_LOAD_ANSWER_MS", "750");
  EXPECT_EQ(webhost::DefaultHostSettings().load_answer_ms, 750);
}

}  // namespace
