/*
 * Checks the util functions that report a name and a data string to the browser process as
 * "msg_log_to_server" messages. The standalone host records what is sent; Reports() checks target
 * and argument count and hands back the pairs. The variants differ in what they make of the data:
 * as given, the "type" of a JSON text, or escaped text.
 */
#include <string>

#include <gtest/gtest.h>

#include "include/cef_parser.h"
#include "platform/cef/standalone/standalone_host.h"
#include "src/common/util/util.h"

namespace {

class RenderScTest : public ::testing::Test {
 protected:
  // The [name, data] of every "msg_log_to_server" sent so far.
  std::vector<std::pair<std::string, std::string>> Reports() {
    std::vector<std::pair<std::string, std::string>> reports;
    for (const auto& sent : host_.SentNamed("msg_log_to_server")) {
      CefRefPtr<CefListValue> arguments = sent.message->GetArgumentList();
      EXPECT_EQ(sent.target, PID_BROWSER);
      EXPECT_EQ(arguments->GetSize(), 2u);
      reports.emplace_back(arguments->GetString(0).ToString(), arguments->GetString(1).ToString());
    }
    // Forgetting what was read lets the loops below expect exactly one report per call.
    host_.ClearSent();
    return reports;
  }

  // Must stay above browser_, whose initialiser calls it.
  cef_standalone::StandaloneHost host_;
  CefRefPtr<CefBrowser> browser_ = host_.CreateBrowser();
};

TEST_F(RenderScTest, SendsNameAndDataToTheBrowserProcess) {
  host_.ClearSent();
  util::render_sc(browser_, "call_initCore", "{\"a\":1}");
  // Without a browser nothing is sent, so the single report expected below is the first call's.
  util::render_sc(nullptr, "dropped", "x");
  EXPECT_EQ(Reports(),
            (std::vector<std::pair<std::string, std::string>>{{"call_initCore", "{\"a\":1}"}}));
}

TEST_F(RenderScTest, CallbackReportsTheJsonType) {
  // A trailing comma is tolerated. Text that is not JSON, is no object, or lacks a string "type"
  // still sends a report, with empty data.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"type":"CORE_DESTROY_SUCCESS","x":1})", "CORE_DESTROY_SUCCESS"},
      {R"({"type":"T",})", "T"},
      {"abc", ""},
      {R"([{"type":"T"}])", ""},
      {R"({"type":5})", ""},
      {R"({"kind":"T"})", ""},
      {"", ""},
  };
  host_.ClearSent();
  for (const auto& [json, type] : cases) {
    util::render_sc_cb(browser_, "core_common_cb_msg", json);
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u) << json;
    EXPECT_EQ(reports[0].first, "core_common_cb_msg");
    EXPECT_EQ(reports[0].second, type) << json;
  }
}

TEST_F(RenderScTest, JsonVariantEscapesAnyTextIntoValidJson) {
  // The escaped text carries no enclosing quotes. The control-character row passes its length, 9,
  // because a plain C string would end at the embedded nul after 3 characters. UTF-8 bytes stay as
  // they are.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"a":"b"})", R"({\"a\":\"b\"})"},
      {"no quote here", "no quote here"},
      {R"(back\slash)", R"(back\\slash)"},
      {"line\nbreak\ttab\r", R"(line\nbreak\ttab\r)"},
      {std::string("nul\0bell\x07", 9), R"(nul\u0000bell\u0007)"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  host_.ClearSent();
  for (const auto& [text, escaped] : cases) {
    util::render_sc_json(browser_, "call_startRoom", text);
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, escaped);
    // Adding the quotes must give a string that a strict parser accepts and turns back into the
    // original text.
    CefRefPtr<CefValue> parsed = CefParseJSON("\"" + reports[0].second + "\"", JSON_PARSER_RFC);
    ASSERT_TRUE(parsed) << escaped;
    EXPECT_EQ(parsed->GetString().ToString(), text);
  }
}

}  // namespace
