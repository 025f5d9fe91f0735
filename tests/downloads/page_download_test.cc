#include <string>

#include <gtest/gtest.h>

#include "src/common/downloads/page_download_settings.h"
#include "src/common/util/config.h"
#include "tests/downloads/download_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace downloads_test {
namespace {

using test_support::Exists;
using test_support::ReadFile;
using test_support::TestServer;
using test_support::WriteFile;

std::string Quoted(const std::string& text) {
  // Adds quotes without escaping, which is enough for paths that hold no quotes or backslashes.
  return "\"" + text + "\"";
}

TEST_F(DownloadTest, DownloadFetchesOnlyWhatIsMissingAndReportsFailuresAsOneText) {
  TestServer server(TestServer::Scheme::kHttps);
  server.Reply("/files/a.bin", 200, "hello");
  server.Reply("/files/have.bin", 200, "fresh");
  // Empty on purpose, while the server has "fresh": a file that exists counts as downloaded
  // whatever it holds.
  WriteFile(DownloadDir() + "old/have.bin", "");
  // A 404 and a file URL give the page the same text, so it cannot tell the reasons apart. In the
  // last row the URL yields an empty file name, which makes the target the folder itself.
  const struct {
    const char* label;
    std::string url;
    const char* folder;
    std::string expected;  // JSON of got
    const char* file;      // below the download folder, when one must be there
    const char* content;
  } kCases[] = {
      {"existing target, no request", server.Url("/files/have.bin"), "old",
       "[[\"ok\"," + Quoted(DownloadDir() + "old/have.bin") + "]]", "old/have.bin", ""},
      {"200 into a nested folder", server.Url("/files/a.bin"), "x/y",
       "[[\"ok\"," + Quoted(DownloadDir() + "x/y/a.bin") + "]]", "x/y/a.bin", "hello"},
      {"404", server.Url("/files/none.bin"), "n", "[[\"fail\",\"download fail\"]]", nullptr,
       nullptr},
      {"file URL", "file://" + temp_.Path("config.json"), "f", "[[\"fail\",\"download fail\"]]",
       nullptr, nullptr},
      {"URL ending in a slash: the folder", server.Url("/files/"), "d",
       "[[\"ok\"," + Quoted(DownloadDir() + "d/") + "]]", nullptr, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // Replacing got works because the recorder looks the variable up at each call; every row can
    // then wait for exactly one entry.
    Run("got = []; ZaVozodu.download('" + c.url + "', '" + c.folder +
        "', 0, rec('ok'), rec('fail'));");
    EXPECT_EQ("[]", Got());  // never inside the call
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(c.expected, Got());
    if (c.file) {
      EXPECT_EQ(c.content, ReadFile(DownloadDir() + c.file));
    }
  }
  // Proves that the first row was answered from disk and that the 404 left no file behind.
  EXPECT_EQ(0u, server.RequestCount("/files/have.bin"));
  EXPECT_FALSE(Exists(DownloadDir() + "n/none.bin"));
}

// Three calls name a folder outside. The fourth has a good folder, but its URL ends in '..', which
// would become the file name. All are refused before any request, and even the valid folder 'd' is
// not created.
TEST_F(DownloadTest, DownloadRefusesNamesLeavingTheFolderAndCreatesNothing) {
  TestServer server;
  server.Reply("/f.bin", 200, "x");
  const std::string url = server.Url("/f.bin");
  Run("ZaVozodu.download('" + url +
      "', '../out', 0, rec('ok'), rec('fail'));"
      "ZaVozodu.download('" +
      url +
      "', 'a/../../out', 0, rec('ok'), rec('fail'));"
      "ZaVozodu.download('" +
      url + "', '" + temp_.Path("abs") +
      "', 0, rec('ok'), rec('fail'));"
      "ZaVozodu.download('" +
      server.Url("/..") + "', 'd', 0, rec('ok'), rec('fail'));");
  ASSERT_TRUE(WaitForCalls(4));
  EXPECT_EQ(
      "[[\"fail\",\"download fail\"],[\"fail\",\"download fail\"],"
      "[\"fail\",\"download fail\"],[\"fail\",\"download fail\"]]",
      Got());
  EXPECT_EQ(0u, server.Requests().size());
  // '../out' and 'a/../../out' both lead here, one level above the download folder.
  EXPECT_FALSE(Exists(temp_.Path("data") + "//Partitions/quorva/out"));
  EXPECT_FALSE(Exists(temp_.Path("abs")));
  EXPECT_FALSE(Exists(DownloadDir() + "d"));
}

// The file system reads a name up to its NUL, so each of these would reach
// "k" or the folder above the downloads.
TEST_F(DownloadTest, NamesHoldingANulAreRefusedByEveryPageFunction) {
  WriteFile(DownloadDir() + "k", "kept");
  TestServer server;
  server.Reply("/f.bin", 200, "x");
  // The doubled backslash reaches the script as \0, which JavaScript turns into the NUL character.
  const struct {
    const char* call;
    const char* answer;
  } kCases[] = {
      {"ZaVozodu.isDownloaded('k\\0/x', function(p) { got.push(['is', typeof p]); }, 0);",
       "[\"is\",\"undefined\"]"},
      {"ZaVozodu.removeDownloadFile('k\\0/x', rec('removed'), rec('fail'));",
       "[\"fail\",\"remove file fail\"]"},
      {"ZaVozodu.readDownloadData('k\\0/x', rec('read'), rec('fail'));",
       "[\"fail\",\"read file fail\"]"},
      {"ZaVozodu.download(URL + '/f.bin', '..\\0', 0, rec('ok'), rec('fail'));",
       "[\"fail\",\"download fail\"]"},
      {"ZaVozodu.download(URL + '/..\\0', 'd', 0, rec('ok'), rec('fail'));",
       "[\"fail\",\"download fail\"]"},
      {"var r = []; ZaVozodu.detectFileExist(['k\\0/x'], r); got.push(['detect', r[0]]);",
       "[\"detect\",false]"},
      {"got.push(['state', ZaVozodu.getHomeworkState('..\\0/y')]);", "[\"state\",\"\"]"},
  };
  // The last two calls return their answer directly and push it to got themselves, so one wait
  // suits all rows.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.call);
    Run("got = []; var URL = '" + server.Url("") + "';" + c.call);
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(std::string("[") + c.answer + "]", Got());
  }
  // Shows that the refused remove did not reach the file.
  EXPECT_EQ("kept", ReadFile(DownloadDir() + "k"));
  EXPECT_EQ(0u, server.Requests().size());
}

// A page retries at once after a failure; the failed attempt's temporary
// file does not stand in the retry's way.
TEST_F(DownloadTest, RetryRightAfterAFailureIsFetched) {
  TestServer server;
  server.Reply("/late.bin", 404, "not yet");
  const std::string call =
      "ZaVozodu.download('" + server.Url("/late.bin") + "', 'r', 0, rec('ok'), rec('fail'));";
  Run(call);
  ASSERT_TRUE(WaitForCalls(1));
  server.Reply("/late.bin", 200, "now");
  Run(call);
  ASSERT_TRUE(WaitForCalls(2));
  EXPECT_EQ("[[\"fail\",\"download fail\"],[\"ok\"," + Quoted(DownloadDir() + "r/late.bin") + "]]",
            Got());
  EXPECT_EQ("now", ReadFile(DownloadDir() + "r/late.bin"));
  EXPECT_EQ(2u, server.RequestCount("/late.bin"));
}

TEST_F(DownloadTest, TwoDownloadsOfOneTargetAtOnceBothSucceedWithOneTransfer) {
  TestServer server;
  // Slow enough for the second call to come in while the first transfer is still running.
  server.Slow("/same.bin", std::string(20000, 's'), 2000, std::chrono::milliseconds(20));
  const std::string call =
      "ZaVozodu.download('" + server.Url("/same.bin") + "', 'twice', 0, rec('ok'), rec('fail'));";
  // Both calls go in one script, so no renderer task can run between them.
  Run(call + call);
  ASSERT_TRUE(WaitForCalls(2));
  const std::string path = Quoted(DownloadDir() + "twice/same.bin");
  EXPECT_EQ("[[\"ok\"," + path + "],[\"ok\"," + path + "]]", Got());
  EXPECT_EQ(1u, server.RequestCount("/same.bin"));
  EXPECT_EQ(std::string(20000, 's'), ReadFile(DownloadDir() + "twice/same.bin"));
}

// Ten calls, nine answers: the isDownloaded call without its third argument gets none, and 'never'
// would show if it did. Removing a file that is not there counts as success, while a folder with
// content and names for the download folder itself or beyond it fail. The answers come in the
// order of the calls.
TEST_F(DownloadTest, IsDownloadedAndRemoveAnswerThroughTheirFunctions) {
  WriteFile(DownloadDir() + "k/keep.txt", "k");
  WriteFile(DownloadDir() + "k/gone.txt", "g");
  Run("ZaVozodu.isDownloaded('k/keep.txt', rec('is'), 0);"
      "ZaVozodu.isDownloaded('k', rec('is'), 0);"
      "ZaVozodu.isDownloaded('k/none.txt', function(p) { got.push(['none', typeof p]); }, 0);"
      "ZaVozodu.isDownloaded('k/keep.txt', rec('never'));"
      "ZaVozodu.removeDownloadFile('k/gone.txt', rec('removed'), rec('fail'));"
      "ZaVozodu.removeDownloadFile('k/never-there', rec('removed'), rec('fail'));"
      "ZaVozodu.removeDownloadFile('k', null, rec('fail'));"  // not empty
      "ZaVozodu.removeDownloadFile('', rec('removed'), rec('fail'));"
      "ZaVozodu.removeDownloadFile('./', rec('removed'), rec('fail'));"
      "ZaVozodu.removeDownloadFile('../x', rec('removed'), rec('fail'));");
  ASSERT_TRUE(WaitForCalls(9));
  EXPECT_EQ("[[\"is\"," + Quoted(DownloadDir() + "k/keep.txt") + "],[\"is\"," +
                Quoted(DownloadDir() + "k") +
                "],[\"none\",\"undefined\"],[\"removed\"],[\"removed\"],"
                "[\"fail\",\"remove file fail\"],[\"fail\",\"remove file fail\"],"
                "[\"fail\",\"remove file fail\"],[\"fail\",\"remove file fail\"]]",
            Got());
  EXPECT_FALSE(Exists(DownloadDir() + "k/gone.txt"));
  EXPECT_TRUE(Exists(DownloadDir() + "k/keep.txt"));
}

// Here the folder is empty, so the file system would allow its removal; refusing the empty name is
// what keeps it.
TEST_F(DownloadTest, RemoveWithAnEmptyNameNeverDeletesTheEmptyDownloadFolder) {
  ASSERT_EQ(DownloadDir(), util::GetDownloadPath());
  Run("ZaVozodu.removeDownloadFile('', rec('removed'), rec('fail'));");
  ASSERT_TRUE(WaitForCalls(1));
  EXPECT_EQ("[[\"fail\",\"remove file fail\"]]", Got());
  EXPECT_TRUE(Exists(DownloadDir()));
}

TEST_F(DownloadTest, ReadDownloadDataHandsOverWholeRegularFilesOnly) {
  std::string big(1 << 20, '\0');
  // The pattern repeats every 251 bytes, which does not fit block sizes that are powers of two. A
  // lost 4096-byte block would shift it by 4096 mod 251 = 80 places and show up. It also puts zero
  // bytes inside the data.
  for (size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<char>((i * 7) % 251);
  WriteFile(DownloadDir() + "r/big.bin", big);
  WriteFile(DownloadDir() + "r/empty.bin", "");
  // check records the type, the length and the index of the first wrong byte, or -1 if all match.
  // Of the seven calls the last lacks its failure function and gets no answer, hence the wait for
  // six.
  Run("globalThis.check = function(name) { return function(buffer) {"
      "  var bytes = new Uint8Array(buffer), bad = -1;"
      "  for (var i = 0; i < bytes.length; ++i) if (bytes[i] !== (i * 7) % 251) { bad = i; break; }"
      "  got.push([name, buffer instanceof ArrayBuffer, buffer.byteLength, bad]); }; };"
      "ZaVozodu.readDownloadData('r/big.bin', check('big'), rec('fail'));"
      "ZaVozodu.readDownloadData('r/empty.bin', check('empty'), rec('fail'));"
      "ZaVozodu.readDownloadData('r', check('folder'), rec('fail'));"
      "ZaVozodu.readDownloadData('r/none.bin', check('none'), rec('fail'));"
      "ZaVozodu.readDownloadData('', check('root'), rec('fail'));"
      "ZaVozodu.readDownloadData('../config.json', check('out'), rec('fail'));"
      "ZaVozodu.readDownloadData('r/big.bin', check('never'));");
  ASSERT_TRUE(WaitForCalls(6));
  EXPECT_EQ(
      "[[\"big\",true,1048576,-1],[\"empty\",true,0,-1],[\"fail\",\"read file fail\"],"
      "[\"fail\",\"read file fail\"],[\"fail\",\"read file fail\"],[\"fail\",\"read file fail\"]]",
      Got());
}

// Three kinds of download are under way when the page's document is loaded again. None of their
// functions may run afterwards, while the transfers themselves carry on to the end.
TEST_F(DownloadTest, ContextReleasedWhileDownloadsRunCallsNothing) {
  TestServer server(TestServer::Scheme::kHttps);
  server.Slow("/late.bin", std::string(4000, 'l'), 500, std::chrono::milliseconds(40));
  server.Slow("/p/hw.zip", std::string(4000, 'z'), 500, std::chrono::milliseconds(40));
  downloads::Settings settings = downloads::GetSettings();
  // Sends the homework job to the same slow server.
  settings.homework_hosts = {"127.0.0.1:" + std::to_string(server.port())};
  downloads::SetSettings(settings);
  // The functions log instead of using got, because got belongs to the old context, whereas a log
  // message would still be seen in host_.
  Run("var late = function() { ZaVozodu.log('called late'); };"
      "ZaVozodu.download('" +
      server.Url("/late.bin") +
      "', 'late', 0, late, late);"
      "ZaVozodu.downloadHomework('hw', 'https://h.test/p/hw.zip', late, late);"
      "ZaVozodu.downloadFile({url: 'https://f.test/late', path: 'b.bin'}, late, late);");
  // Both transfers must have started before the reload; otherwise the test would not cover running
  // ones.
  ASSERT_TRUE(server.WaitForRequests("/late.bin", 1));
  ASSERT_TRUE(server.WaitForRequests("/p/hw.zip", 1));
  host_->LoadDocument(main_);
  // Files still arrive after the reload. The homework archive is stored although its bytes are no
  // zip.
  ASSERT_TRUE(host_->RunUntil(
      [&] { return Exists(DownloadDir() + "late/late.bin") && Exists(HomeworkDir() + "hw.zip"); },
      std::chrono::seconds(10)));
  // The browser-run download keeps its entry; its reports find the old context.
  Deliver("msg_download_file_progress",
          renderer_test::List("[\"https://f.test/late\", true, 1, 2, 3]"));
  Deliver("msg_download_file_progress",
          renderer_test::List("[\"https://f.test/late\", false, 0, \"t\"]"));
  // Lets finished jobs and reports run their remaining tasks before the check that nothing was
  // logged.
  host_->RunFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(host_->SentNamed("msg_log_to_file").empty());
  // The new context must have working functions of its own.
  EXPECT_EQ("\"ok\"", Run("return typeof ZaVozodu.download === 'function' ? 'ok' : 'no';"));
}

}  // namespace
}  // namespace downloads_test
