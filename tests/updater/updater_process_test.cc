// The updater as a real process, driven through the client half of the relay.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <thread>

#include "include/time_text.h"
#include "platform/os/os.h"
#include "tests/updater/qoe_expect.h"
#include "tests/updater/updater_run.h"

namespace updater_test {
namespace {

namespace fs = std::filesystem;
using test_support::Exists;
using test_support::ReadFile;
using test_support::WriteFile;
using update_relay::Report;
using Events = std::vector<std::pair<std::string, std::string>>;

// Uses the project's own date function, so that the text matches the form stored in
// dump_last.json, such as 20000101.
std::string Today() {
  return get_time_string(time(nullptr));
}

// The folder is only named, not created; the tests that use this never get as far as changing a
// client.
std::string PathArgument(const UpdaterRun& run) {
  return "{\"path\":\"" + run.Work("QUORVATEACHER.app") + "\",\"version\":\"1.0.0\"}";
}

// The first check must be fatal: without a report there is nothing to dereference. It ends this
// helper only, not the test that called it.
void ExpectError(const std::optional<Report>& report, const std::string& text) {
  ASSERT_TRUE(report) << "no report, expected " << text;
  EXPECT_EQ(report->kind, Report::Kind::kInternalError);
  EXPECT_EQ(report->text, text);
}

TEST(UpdaterLayoutTest, BuiltWhereTheClientLooksForIt) {
  EXPECT_EQ(update_relay::UpdaterProgramBeside(QUORVAT_APP_DIR), QUORVAT_UPDATER_BINARY);
}

TEST(UpdaterProcessTest, NoArgumentExitsAtOnceWritingNothing) {
  UpdaterRun run;
  // nullopt starts the program with no argument at all, which differs from an empty one.
  run.Start(std::nullopt);
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(run.Stdout(), "");
  std::vector<std::string> entries;
  for (auto& e : fs::directory_iterator(run.dir()))
    entries.push_back(e.path().filename());
  // Just the program itself is there: no log, record or dump folder was created.
  EXPECT_EQ(entries, std::vector<std::string>{"updater.app"});
  EXPECT_TRUE(run.Events().empty());
}

TEST(UpdaterProcessTest, ArgumentThatIsNoObjectStartsNoEngine) {
  // The last three are valid JSON but not objects, so parsing alone is not enough to accept an
  // argument.
  for (const char* argument : {"not json {", "[1,2]", "\"path\"", "null"}) {
    UpdaterRun run;
    run.Start(std::string(argument));
    EXPECT_FALSE(run.NextReport()) << argument;
    EXPECT_EQ(run.Finish(), 0) << argument;
    // The argument is echoed unchanged: there is no object to which a relay member could be added.
    EXPECT_EQ(run.Stdout(), std::string(argument) + "\nover ... \n");
    EXPECT_EQ(run.Events(), (Events{{"update_failed", "param not json"}})) << argument;
  }
}

TEST(UpdaterProcessTest, MissingPathIsReportedAndLaterRequestsAreServed) {
  UpdaterRun run;
  // Supplies the new version, which the first event's record must carry next to the 1.0.0 of the
  // argument.
  WriteFile(run.Work("version.json"), "{\"new_version\":\"2.0.0\"}");
  run.Start(std::string("{\"version\":\"1.0.0\",\"dumpserver\":\"\"}"));
  ExpectError(run.NextReport(), "commondline path empty error");
  // There is no Available.json in this run, so an install has nothing to read. Asking twice shows
  // that the updater goes on serving after an error.
  ASSERT_TRUE(run.client().StartInstall());
  ExpectError(run.NextReport(), "local config json read error");
  ASSERT_TRUE(run.client().StartInstall());
  ExpectError(run.NextReport(), "local config json read error");
  EXPECT_EQ(run.Finish(), 0);

  EXPECT_EQ(run.Events(), (Events{{"update_failed", "path empty"},
                                  {"update_install_begin", ""},
                                  {"update_failed", "install local config json read error"},
                                  {"update_install_begin", ""},
                                  {"update_failed", "install local config json read error"}}));
  std::string first = run.EventBodies().at(0);
  EXPECT_EQ(first, ExpectedQoeText(first, {"1.0.0", "2.0.0", "update_failed", "path empty", "",
                                           os::MachineId()}));
  std::string out = run.Stdout();
  // The argument as the updater got it, relay member added, echoed first.
  EXPECT_EQ(out.rfind("{\"version\":\"1.0.0\",\"dumpserver\":\"\",\"relay_fd\":", 0), 0u) << out;
  // "over ... " and its line break are 10 characters, so this compares the very end of the output.
  EXPECT_EQ(out.substr(out.size() - 10), "over ... \n");
  EXPECT_FALSE(Exists(run.Work("dumps"))) << "an empty dumpserver starts no crash reporting";

  bool logged = false;
  for (auto& e : fs::directory_iterator(run.Work("Log"))) {
    std::string name = e.path().filename();
    // The length is checked before the subtraction, which would wrap round for a name shorter than
    // four characters.
    if (name.rfind("INFO_", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == "log_")
      logged = ReadFile(e.path()).find("commondline path empty error") != std::string::npos;
  }
  EXPECT_TRUE(logged) << "no INFO_*log_ file in Log/ with the start-up's lines";
}

// A start is refused when dump_last.json holds today's date and more than 5 failures: 5 goes on, 6
// does not. Another date, a missing file or a text that is no object resets the file to 0 failures
// today. A count that is no number is ignored and the file stays as it was.
TEST(UpdaterProcessTest, FailureGuardThroughDumpLast) {
  const std::string today = Today();
  const std::string counted = "{\"fails\":5,\"date\":\"" + today + "\"}";
  const std::string too_many = "{\"fails\":6,\"date\":\"" + today + "\"}";
  const std::string fresh = "{\"fails\":0,\"date\":\"" + today + "\"}";
  struct Case {
    const char* name;
    // nullopt means that the file does not exist before the start.
    std::optional<std::string> stored;
    bool goes_on;
    std::string after;
  } cases[] = {
      {"new day", std::string("{\"fails\":7,\"date\":\"20000101\"}"), true, fresh},
      {"same day, 5", counted, true, counted},
      {"same day, 6", too_many, false, too_many},
      {"missing file", std::nullopt, true, fresh},
      {"count of another type", "{\"fails\":\"9\",\"date\":\"" + today + "\"}", true,
       "{\"fails\":\"9\",\"date\":\"" + today + "\"}"},
      {"not an object", std::string("[6]"), true, fresh},
  };
  for (const Case& c : cases) {
    UpdaterRun run;
    if (c.stored)
      WriteFile(run.Work("dump_last.json"), *c.stored);
    run.Start(PathArgument(run));
    // Every case sends an install request, because its answer shows whether the updater got past
    // the guard.
    ASSERT_TRUE(run.client().StartInstall()) << c.name;
    std::optional<Report> report = run.NextReport();
    EXPECT_EQ(run.Finish(), 0) << c.name;
    // Read after Finish, when the updater can no longer write to it.
    EXPECT_EQ(ReadFile(run.Work("dump_last.json")), c.after) << c.name;
    if (c.goes_on) {
      ExpectError(report, "local config json read error");
      continue;
    }
    // The request was sent, but a refused start ends before serving it.
    EXPECT_FALSE(report) << c.name << ": a refused start answers nothing";
    EXPECT_EQ(run.Events(), (Events{{"update_failed", "too many crash upgrade"}}));
    // Matched letter for letter, so the spelling has to stay the same as the updater's.
    EXPECT_NE(run.Stdout().find("today have failed too many times, try tommory"),
              std::string::npos);
  }
}

TEST(UpdaterProcessTest, MembersOfOtherTypesDoNotStopIt) {
  // In the first case the path is a number and counts as empty. In the second the path is usable
  // but relay_fd is a text; the updater must still be reached over the relay.
  struct Case {
    const char* argument;
    const char* version_json;
    bool path_empty;
  } cases[] = {
      {"{\"path\":5,\"version\":[],\"dumpserver\":{}}", "[\"2.0\"]", true},
      {"{\"path\":\"/x\",\"relay_fd\":\"3\"}", "{\"new_version\":7}", false},
  };
  for (const Case& c : cases) {
    UpdaterRun run;
    WriteFile(run.Work("version.json"), c.version_json);
    run.Start(std::string(c.argument));
    // The start-up's error has to be taken first, or it would be mistaken for the answer to the
    // install request.
    if (c.path_empty)
      ExpectError(run.NextReport(), "commondline path empty error");
    ASSERT_TRUE(run.client().StartInstall());
    ExpectError(run.NextReport(), "local config json read error");
    EXPECT_EQ(run.Finish(), 0) << c.argument;
    EXPECT_FALSE(Exists(run.Work("dumps")));
  }
}

TEST(UpdaterProcessTest, DumpServerStartsCrashReporting) {
  UpdaterRun run;
  // Names ending in .invalid are reserved and never resolve, so no dump can be sent anywhere.
  run.Start("{\"path\":\"/x\",\"dumpserver\":\"https://dumps.invalid/upload\"}");
  ASSERT_TRUE(run.client().StartInstall());
  // What the report says doesn't matter; waiting for it gives the updater time to get through its
  // start-up.
  run.NextReport();
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_TRUE(fs::is_directory(run.Work("dumps")));
}

TEST(UpdaterProcessTest, AlertFileHaltsStartUntilDismissed) {
  UpdaterRun run;
  WriteFile(run.Work("alert.o"), "");
  // The pipe becomes the updater's standard input, so the test decides when the alert is
  // dismissed.
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  run.Start(std::string("{\"version\":\"1.0.0\"}"), input[0]);
  // The updater has its own copy of the read end by now.
  close(input[0]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits for the last line of the alert, so that the whole text is there when it is compared.
  while (run.Stderr().find("确定") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_NE(run.Stderr().find("提示\n调试阻断\n确定\n"), std::string::npos);
  // Gives a start-up that wrongly goes on the time to show itself in the output or in a Log
  // folder.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(run.Stdout(), "") << "start-up went on behind the alert";
  EXPECT_FALSE(Exists(run.Work("Log")));

  // One line break dismisses the alert.
  ASSERT_EQ(write(input[1], "\n", 1), 1);
  close(input[1]);
  // The argument has no path, so this error shows that the halted start-up has gone on.
  ExpectError(run.NextReport(), "commondline path empty error");
  EXPECT_EQ(run.Finish(), 0);
}

}  // namespace
}  // namespace updater_test
