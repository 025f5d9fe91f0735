#include "platform/webhost/app_update/app_update_offer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/webhost/app_update/app_update_settings.h"
#include "platform/webhost/cef_manager.h"

namespace webhost {
namespace {

using Kind = UpdateOffer::Kind;

// The fields after kind are compared only for kUpdate; in the other cases they are placeholders.
struct AnswerCase {
  std::string body;
  Kind kind;
  std::string url;
  std::string name;
  bool force;
};

TEST(UpdateOfferTest, AnswersOfEveryShapeAreReadWithoutFailing) {
  const std::vector<AnswerCase> cases = {
      {R"({"code":0,"data":{"strategy":"prompt","url":"https://h/p","name":"2.0.0","detail":"d"}})",
       Kind::kUpdate, "https://h/p", "2.0.0", false},
      {R"({"code":0,"data":{"strategy":"force","url":"https://h/p","name":3}})", Kind::kUpdate,
       "https://h/p", "", true},
      {"\xEF\xBB\xBF"
       R"({"code":0,"data":{"strategy":"force","url":"https://h/p","name":"2"}})",
       Kind::kUpdate, "https://h/p", "2", true},
      // A reader cutting at the NUL would see another strategy, package or version.
      {R"({"code":0,"data":{"strategy":"force\u0000x","url":"https://h/p","name":"2"}})",
       Kind::kUnusable, "", "", false},
      {R"({"code":0,"data":{"url":"https://h/p\u0000/../other","name":"2"}})", Kind::kUnusable, "",
       "", false},
      {R"({"code":0,"data":{"url":"https://h/p","name":"2.0\u0000x"}})", Kind::kUnusable, "", "",
       false},
      {R"({"code":1,"data":{"url":"https://h/p"}})", Kind::kUpToDate, "", "", false},
      {R"({"code":-5})", Kind::kUpToDate, "", "", false},
      {R"({"code":"0","data":{"url":"https://h/p"}})", Kind::kUnusable, "", "", false},
      {R"({"code":0.0,"data":{"url":"https://h/p"}})", Kind::kUnusable, "", "", false},
      {R"({"code":0,"data":"https://h/p"})", Kind::kUnusable, "", "", false},
      {R"({"code":0,"data":{"url":["https://h/p"]}})", Kind::kUnusable, "", "", false},
      {R"({"code":0,"data":{"url":""}})", Kind::kUnusable, "", "", false},
      {R"({"data":{"url":"https://h/p"}})", Kind::kUnusable, "", "", false},
      {R"([0])", Kind::kUnusable, "", "", false},
      {"not json", Kind::kUnusable, "", "", false},
      {"", Kind::kUnusable, "", "", false},
      // Deep enough to overflow the stack of a recursive parser.
      {R"({"code":0,"data":{"url":"https://h/p"},"x":)" + std::string(200000, '[') +
           std::string(200000, ']') + "}",
       Kind::kUnusable, "", "", false},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 80));
    const UpdateOffer offer = ParseUpdateAnswer(c.body);
    EXPECT_EQ(offer.kind, c.kind);
    if (c.kind != Kind::kUpdate)
      continue;
    EXPECT_EQ(offer.url, c.url);
    EXPECT_EQ(offer.name, c.name);
    EXPECT_EQ(offer.force(), c.force);
  }
}

// The value has to be a JSON integer: true, "1" and 1.5 must not be converted to 1. Text that
// isn't an object, or is empty, counts as a failure too.
TEST(UpdateOfferTest, OnlyTheIntegerOneIsASuccess) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {R"({"success": 1})", true},
      {R"({ "success": 1 })", true},
      {R"({"success": 0})", false},
      {R"({"success": true})", false},
      {R"({"success": "1"})", false},
      {R"({"success": 1.5})", false},
      {R"([1])", false},
      {"", false},
  };
  for (const auto& [json, success] : cases)
    EXPECT_EQ(IsSuccessResult(json), success) << json;
  EXPECT_FALSE(IsSuccessResult(FailureResult("x")));
  // Quotes in the message are escaped, so the result remains valid JSON.
  EXPECT_EQ(FailureResult("a \"quoted\" text"), R"({"success":0,"message":"a \"quoted\" text"})");
}

// No server gives no URL. A bare host gets https and the standard path, while a full URL keeps its
// own path and query and is extended with "&". Values are escaped, so "1&2" becomes "1%262" and
// can't start a parameter of its own.
TEST(UpdateOfferTest, CheckUrlAndWorkFolder) {
  EXPECT_EQ(CheckUrlFor("", "1.0", "c"), "");
  EXPECT_EQ(CheckUrlFor("up.example", "1.0.2", "web store"),
            "https://up.example/update/check?version=1.0.2&channel=web%20store");
  EXPECT_EQ(CheckUrlFor("https://up.example/v2/check?app=t", "1&2", ""),
            "https://up.example/v2/check?app=t&version=1%262&channel=");
  // The folder that holds the updater's bundle, not the one the program lies in.
  EXPECT_EQ(UpdaterWorkFolder("/opt/q/updater/updater.app/Contents/MacOS/updater"),
            "/opt/q/updater/");
}

// The controller ends the client the way the client closes itself, never
// by ending the loop behind its windows' backs.
TEST(UpdateOfferTest, ClientEndsThroughItsCloseRule) {
  int closes = 0;
  CCefManager::getInstance()->setCloseRule([&] { ++closes; });
  DefaultAppUpdateSettings().quit_client();
  EXPECT_EQ(closes, 1);
  // The rule refers to a local counter and the manager outlives this test, so it must be cleared
  // before returning.
  CCefManager::getInstance()->setCloseRule(nullptr);
}

}  // namespace
}  // namespace webhost
