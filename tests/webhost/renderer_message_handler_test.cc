/*
 * Feeds hand-built process messages to the renderer message handler and checks what it does with
 * them. Replies, notifications and window requests end up in a fake peer, log and statistics lines
 * in a recording callback, and cookies in the store that the handlers share. Answers may arrive
 * later than the call that asked for them, so the tests pump the main loop until the expected
 * message is there. The last test talks to the update controller directly, without a handler
 * between.
 */
#include "platform/webhost/renderer_message_handler.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "include/cef_values.h"
#include "platform/webhost/app_update/app_update.h"
#include "platform/webhost/browser_context.h"
#include "platform/webhost/callback.h"
#include "platform/webhost/cef_manager.h"
#include "platform/webhost/host_config.h"
#include "platform/webhost/simple_handler_observer.h"
#include "platform/webhost/webhost_functions.h"
#include "tests/support/test_server.h"
#include "tests/webhost/webhost_test_env.h"

namespace {

using test_support::TestServer;
using webhost::WindowState;

// One Notify call, turned into text during the call so that the record does not depend on the
// caller's pointer afterwards.
struct Notification {
  int type;
  std::string text;  // the title, or the process id as a number
};

// Records what the handler asks of its browser, in order of arrival. The fixed page address
// decides which site's cookies the handler works with.
class FakePeer : public webhost::RendererMessagePeer {
 public:
  explicit FakePeer(std::string url) : url_(std::move(url)) {}

  std::string PageUrl() override { return url_; }
  void SendToRenderer(CefRefPtr<CefProcessMessage> message) override { sent.push_back(message); }
  // The type decides what data points to: an int for the process id, a null-terminated string for
  // the title. For other types data is not read and the text stays empty.
  void Notify(int type, void* data) override {
    std::string text;
    if (type == webhost::kNotifyRenderProcessId)
      text = std::to_string(*static_cast<int*>(data));
    else if (type == webhost::kNotifyTitleChanged)
      text = static_cast<const char*>(data);
    notifications.push_back({type, text});
  }
  void ResizeWindow(int width, int height) override { sizes.emplace_back(width, height); }
  void SetWindowState(WindowState state) override { states.push_back(state); }

  // The last message sent under `name`, waiting for it when needed.
  CefRefPtr<CefProcessMessage> WaitFor(const std::string& name, size_t count = 1) {
    // Filters afresh on each call, because replies are appended to sent while the loop is pumped.
    auto matching = [this, &name] {
      std::vector<CefRefPtr<CefProcessMessage>> found;
      for (const auto& message : sent) {
        if (message->GetName().ToString() == name)
          found.push_back(message);
      }
      return found;
    };
    // The outcome of the wait is not looked at: the count below decides, and too few messages give
    // a null pointer. The count starts at 1, so WaitFor(name, 2) gives the second message even
    // when a third has arrived; 0 would index before the first.
    webhost_test::PumpUntil([&] { return matching().size() >= count; });
    const auto found = matching();
    return found.size() >= count ? found[count - 1] : nullptr;
  }

  std::vector<CefRefPtr<CefProcessMessage>> sent;
  std::vector<Notification> notifications;
  std::vector<std::pair<int, int>> sizes;
  std::vector<WindowState> states;

 private:
  std::string url_;
};

// Places each argument at its own position, types unchanged, so a test can also build lists that
// are too short or wrongly typed.
CefRefPtr<CefProcessMessage> Message(const std::string& name,
                                     const std::vector<CefRefPtr<CefValue>>& args = {}) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
  for (size_t i = 0; i < args.size(); ++i)
    message->GetArgumentList()->SetValue(i, args[i]);
  return message;
}

CefRefPtr<CefValue> S(const std::string& text) {
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetString(text);
  return value;
}

CefRefPtr<CefValue> I(int number) {
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetInt(number);
  return value;
}

CefRefPtr<CefValue> B(bool flag) {
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetBool(flag);
  return value;
}

// Reads the cookie dictionary at index 1 of a reply; index 0 holds the id of the request.
std::map<std::string, std::string> Cookies(CefRefPtr<CefProcessMessage> reply) {
  std::map<std::string, std::string> cookies;
  CefRefPtr<CefDictionaryValue> dictionary = reply->GetArgumentList()->GetDictionary(1);
  // A marker entry keeps a reply without a dictionary from passing for an empty cookie set.
  if (!dictionary)
    return {{"<no dictionary>", ""}};
  CefDictionaryValue::KeyList keys;
  dictionary->GetKeys(keys);
  for (const CefString& key : keys)
    cookies[key] = dictionary->GetString(key);
  return cookies;
}

// Starts the engine and catches its callbacks for each test. Handlers keep to the peer they were
// given, so tests declare the peer first and it is destroyed last.
class RendererMessageHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CCefManager::getInstance()->initializeCef(0, nullptr));
    webhost::SetCallback(&callback_);
  }
  // The callback is a member of the fixture, so it is unregistered before it is destroyed.
  void TearDown() override { webhost::SetCallback(nullptr); }

  // Handlers made here share one cookie manager; only the page address of their peer tells them
  // apart.
  std::unique_ptr<webhost::RendererMessageHandler> HandlerFor(FakePeer* peer) {
    return std::make_unique<webhost::RendererMessageHandler>(
        peer, webhost::BrowserContext::Get()->cookie_manager(), webhost::DownloadFolder(),
        env_.settings().ca_file);
  }

  webhost_test::HostEnvironment env_;
  webhost_test::RecordingCallback callback_;
};

TEST_F(RendererMessageHandlerTest, CookiesGoThroughTheStoreOfThePagesSite) {
  FakePeer page("http://127.0.0.1:4567/class/index.html");
  FakePeer other("http://localhost:4567/");
  auto handler = HandlerFor(&page);
  auto other_handler = HandlerFor(&other);

  ASSERT_TRUE(handler->OnMessage(Message("msg_set_cookie", {I(7), S("uid"), S("u-42")})));
  // The fourth argument is optional: the request before omits it, and both cookies are expected in
  // the store.
  ASSERT_TRUE(handler->OnMessage(Message("msg_set_cookie", {I(8), S("token"), S("t"), I(3600)})));
  // The second reply carries id 8, which shows that replies come in the order of the requests.
  CefRefPtr<CefProcessMessage> set_reply = page.WaitFor("msg_set_cookie", 2);
  ASSERT_TRUE(set_reply);
  EXPECT_EQ(set_reply->GetArgumentList()->GetInt(0), 8);

  handler->OnMessage(Message("msg_get_cookie", {I(9)}));
  CefRefPtr<CefProcessMessage> reply = page.WaitFor("msg_get_cookie");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->GetArgumentList()->GetInt(0), 9);
  EXPECT_EQ(Cookies(reply), (std::map<std::string, std::string>{{"token", "t"}, {"uid", "u-42"}}));

  DllString value;
  // The page was http on port 4567, the lookup is https without a port, and the cookie is still
  // found: the host decides, not the scheme or the port.
  EXPECT_TRUE(Util_QueryCacheValue("https://127.0.0.1", "uid", value));
  EXPECT_STREQ(value.data, "u-42");
  EXPECT_FALSE(Util_QueryCacheValue("https://127.0.0.1", "nobody", value));

  other_handler->OnMessage(Message("msg_get_cookie", {I(1)}));
  ASSERT_TRUE(other.WaitFor("msg_get_cookie"));
  EXPECT_TRUE(Cookies(other.WaitFor("msg_get_cookie")).empty());

  handler->OnMessage(Message("msg_clear_cookie", {I(10)}));
  // The test does not wait for a reply to the clear request but polls the store until the cookie
  // is gone; only then does the next listing have a definite answer.
  webhost_test::PumpUntil([] {
    DllString probe;
    return !Util_QueryCacheValue("http://127.0.0.1", "uid", probe);
  });
  handler->OnMessage(Message("msg_get_cookie", {I(11)}));
  // The reply to request 9 is still in the list, so the one to request 11 is the second.
  ASSERT_TRUE(page.WaitFor("msg_get_cookie", 2));
  EXPECT_TRUE(Cookies(page.WaitFor("msg_get_cookie", 2)).empty());
}

// A refused cookie still gets its reply, so the page's function is released.
TEST_F(RendererMessageHandlerTest, RefusedCookiesAreNotStoredButAnswered) {
  FakePeer page("http://127.0.0.1/");
  auto handler = HandlerFor(&page);
  const std::vector<std::vector<CefRefPtr<CefValue>>> requests = {
      {I(1), I(5), S("v")},              // name of the wrong type
      {I(2), S(""), S("v")},             // empty name
      {I(3), S("a=b"), S("v")},          // "=" in the name
      {I(4), S("n"), S("v; Domain=x")},  // attribute smuggled into the value
      {I(5), S("n\r\nX"), S("v")},       // control characters
      {S("6"), S("typed"), B(true)},     // wrong id and value types
  };
  for (const auto& args : requests)
    handler->OnMessage(Message("msg_set_cookie", args));
  ASSERT_TRUE(page.WaitFor("msg_set_cookie", requests.size()));
  // The sixth request gave its id as text, which reads as 0 in the reply.
  EXPECT_EQ(page.WaitFor("msg_set_cookie", requests.size())->GetArgumentList()->GetInt(0), 0);

  handler->OnMessage(Message("msg_get_cookie", {I(20)}));
  ASSERT_TRUE(page.WaitFor("msg_get_cookie"));
  // The last request is the one that is stored: its name is valid text, and its boolean value
  // reads as an empty string.
  EXPECT_EQ(Cookies(page.WaitFor("msg_get_cookie")),
            (std::map<std::string, std::string>{{"typed", ""}}));
}

TEST_F(RendererMessageHandlerTest, NotificationsWindowRequestsAndLogs) {
  FakePeer page("http://127.0.0.1/");
  auto handler = HandlerFor(&page);
  const std::string title = "Unterricht \xc3\xbc \xe4\xb8\xad\xe6\x96\x87";
  EXPECT_TRUE(handler->OnMessage(Message("msg_render_process_created", {I(4321)})));
  EXPECT_TRUE(handler->OnMessage(Message("msg_set_window_title", {S(title)})));
  // A title of the wrong type still raises the notification, with an empty text, as entry 2 below
  // shows.
  EXPECT_TRUE(handler->OnMessage(Message("msg_set_window_title", {I(3)})));
  EXPECT_TRUE(handler->OnMessage(Message("msg_open_snapshot")));
  // An assertion rather than an expectation, since the entries are indexed right after.
  ASSERT_EQ(page.notifications.size(), 4u);
  EXPECT_EQ(page.notifications[0].type, webhost::kNotifyRenderProcessId);
  EXPECT_EQ(page.notifications[0].text, "4321");
  EXPECT_EQ(page.notifications[1].type, webhost::kNotifyTitleChanged);
  EXPECT_EQ(page.notifications[1].text, title);
  EXPECT_EQ(page.notifications[2].text, "");
  EXPECT_EQ(page.notifications[3].type, webhost::kNotifySnapshot);

  handler->OnMessage(Message("msg_set_win_size", {I(900), I(700)}));
  // A width given as text and a missing height both read as 0, and the request is passed on as 0
  // by 0.
  handler->OnMessage(Message("msg_set_win_size", {S("900")}));
  handler->OnMessage(Message("msg_set_maximize"));
  handler->OnMessage(Message("msg_set_minimize"));
  handler->OnMessage(Message("msg_set_restore"));
  EXPECT_EQ(page.sizes, (std::vector<std::pair<int, int>>{{900, 700}, {0, 0}}));
  EXPECT_EQ(page.states, (std::vector<WindowState>{WindowState::kMaximized, WindowState::kMinimized,
                                                   WindowState::kNormal}));

  handler->OnMessage(Message("msg_log_to_file", {S("page line")}));
  handler->OnMessage(Message("msg_log_to_server", {S("call_openClass"), S("{\"a\":1}")}));
  // Arguments that are not text add no entry: the list below holds the first message only.
  handler->OnMessage(Message("msg_log_to_server", {I(1), I(2)}));
  EXPECT_EQ(callback_.logs().front(), "page line");
  EXPECT_EQ(callback_.qos(),
            (std::vector<std::pair<std::string, std::string>>{{"call_openClass", "{\"a\":1}"}}));

  // False means the handler did not take the message. The second name shows that beginning with
  // "msg_update_" is not enough to be taken.
  EXPECT_FALSE(handler->OnMessage(Message("msg_heart")));
  EXPECT_FALSE(handler->OnMessage(Message("msg_update_check")));
}

TEST_F(RendererMessageHandlerTest, UpdateMessagesReachTheControllerOnlyWhileItExists) {
  FakePeer page("http://127.0.0.1/");
  auto handler = HandlerFor(&page);
  // ShareInstance makes the controller available and PureInstance takes it away. The handler
  // returns true in both states, so the two log lines show which way each message went.
  CAppUpdate::ShareInstance();
  EXPECT_TRUE(handler->OnMessage(Message("msg_update_exit", {I(1)})));
  CAppUpdate::PureInstance();
  EXPECT_TRUE(handler->OnMessage(Message("msg_update_exit", {I(2)})));
  EXPECT_EQ(callback_.logs(),
            (std::vector<std::string>{"webhost: update: page cancels the update",
                                      "webhost: no update controller for msg_update_exit"}));
  EXPECT_TRUE(page.sent.empty());
}

TEST_F(RendererMessageHandlerTest, UpdateDownloadEndsWithAFailedResult) {
  FakePeer page("http://127.0.0.1/");
  auto handler = HandlerFor(&page);
  CAppUpdate::ShareInstance();
  handler->OnMessage(Message("msg_update_download", {I(12), S("2.0.0")}));
  CefRefPtr<CefProcessMessage> result = page.WaitFor("msg_update_download_result");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->GetArgumentList()->GetInt(0), 12);
  EXPECT_EQ(result->GetArgumentList()->GetString(1).ToString().find("\"success\":1"),
            std::string::npos);
  // One progress message and then the result, both with request id 12 at index 0, by which they
  // can be matched to the request.
  ASSERT_EQ(page.sent.size(), 2u);
  CefRefPtr<CefListValue> progress = page.sent[0]->GetArgumentList();
  EXPECT_EQ(page.sent[0]->GetName().ToString(), "msg_update_download_progress");
  EXPECT_EQ(progress->GetSize(), 6u);
  EXPECT_EQ(progress->GetInt(0), 12);
  EXPECT_NE(progress->GetInt(1), 0);
  CAppUpdate::PureInstance();
}

TEST_F(RendererMessageHandlerTest, DownloadsReportByUrl) {
  TestServer server;
  server.Reply("/sticker.zip", 200, "zip bytes");
  // The slow reply keeps the second download running long enough to be cancelled.
  server.Slow("/stall", std::string(50000, 'x'), 1000, std::chrono::milliseconds(0), 3000);
  FakePeer page("http://127.0.0.1/");
  auto handler = HandlerFor(&page);

  handler->OnMessage(Message(
      "msg_download_file", {S(server.Url("/sticker.zip")), S("stickers/s1.zip"), S(""), I(5000)}));
  // Index 1 of a progress message is true while the download runs and false in the final one. Only
  // the newest message is looked at, so sent must be cleared before each further download, or the
  // previous final message would end the wait at once.
  auto final_sent = [&] {
    return !page.sent.empty() && !page.sent.back()->GetArgumentList()->GetBool(1);
  };
  ASSERT_TRUE(webhost_test::PumpUntil(final_sent));
  CefRefPtr<CefListValue> args = page.sent.back()->GetArgumentList();
  EXPECT_EQ(page.sent.back()->GetName().ToString(), "msg_download_file_progress");
  EXPECT_EQ(args->GetString(0).ToString(), server.Url("/sticker.zip"));
  EXPECT_FALSE(args->GetBool(1));
  EXPECT_EQ(args->GetInt(2), webhost::kDownloadOk);
  // The requested name is relative and is appended to the download folder.
  EXPECT_EQ(args->GetString(3).ToString(), webhost::DownloadFolder() + "stickers/s1.zip");
  EXPECT_EQ(test_support::ReadFile(args->GetString(3)), "zip bytes");

  page.sent.clear();
  // The last two arguments may be left out.
  handler->OnMessage(Message("msg_download_file", {S(server.Url("/stall")), S("s.bin")}));
  CefRefPtr<CefProcessMessage> progress = page.WaitFor("msg_download_file_progress");
  ASSERT_TRUE(progress);
  EXPECT_TRUE(progress->GetArgumentList()->GetBool(1));
  EXPECT_EQ(progress->GetArgumentList()->GetSize(), 5u);
  handler->OnMessage(Message("msg_download_cancel", {S(server.Url("/stall"))}));
  ASSERT_TRUE(webhost_test::PumpUntil(final_sent));
  EXPECT_EQ(page.sent.back()->GetArgumentList()->GetInt(2), webhost::kDownloadCancelled);

  page.sent.clear();
  // A target that climbs out of the download folder is refused, and the refusal arrives as an
  // ordinary final message.
  handler->OnMessage(Message("msg_download_file", {S(server.Url("/sticker.zip")), S("../x.zip")}));
  ASSERT_TRUE(webhost_test::PumpUntil(final_sent));
  EXPECT_EQ(page.sent.back()->GetArgumentList()->GetInt(2), webhost::kDownloadBadRequest);
}

}  // namespace

namespace {

TEST(AppUpdateTest, ExitCancelsARunningDownloadAndResetClearsIt) {
  CAppUpdate* update = CAppUpdate::ShareInstance();
  // The controller is shared by the whole process and may still hold the status of an earlier
  // test.
  update->reset_status();
  std::vector<CefRefPtr<CefProcessMessage>> replies;
  update->OnRendererMessage(Message("msg_update_download", {I(1)}),
                            [&](CefRefPtr<CefProcessMessage> reply) { replies.push_back(reply); });
  EXPECT_EQ(update->status(), CAppUpdate::Status::kDownloading);
  EXPECT_TRUE(replies.empty());  // answers come after the message is handled
  // The status becomes cancelled within the call, while the download's two replies are still to
  // come; once they are delivered it is idle again.
  update->OnRendererMessage(Message("msg_update_exit", {I(2)}), nullptr);
  EXPECT_EQ(update->status(), CAppUpdate::Status::kCancelled);
  ASSERT_TRUE(webhost_test::PumpUntil([&] { return replies.size() == 2; }));
  EXPECT_EQ(update->status(), CAppUpdate::Status::kIdle);
  CAppUpdate::PureInstance();
}

}  // namespace
