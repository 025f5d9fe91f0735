#include <string>

#include <gtest/gtest.h>

#include "tests/downloads/download_fixture.h"
#include "tests/support/temp_dir.h"

namespace downloads_test {
namespace {

using renderer_test::List;
using test_support::Exists;
using test_support::WriteFile;

const char kUrl[] = "https://files.test/a.bin";
// MD5 of "abc".
const char kAbcMd5[] = "900150983cd24fb0d6963f7d28e17f72";

TEST_F(DownloadTest, DownloadFileReadsItsOptionsInKeyOrder) {
  const struct {
    const char* options;
    const char* result;     // JSON of the call's result; "id" for a number
    const char* sent_path;  // nullptr: nothing sent
    int sent_timeout;
    const char* sent_md5;
  } kCases[] = {
      {"{path: 'a/b.bin'}", "undefined", nullptr, 0, ""},
      {"{url: '', path: 'a/b.bin'}", "undefined", nullptr, 0, ""},
      {"{url: U}", "id", "", 60000, ""},
      {"{url: U, path: '', md5: 'd41d8cd98f00b204e9800998ecf8427e'}", "id", "", 60000,
       "d41d8cd98f00b204e9800998ecf8427e"},
      {"{url: U, path: '../x.bin'}", "undefined", nullptr, 0, ""},
      {"{url: U, stickerName: '../x'}", "undefined", nullptr, 0, ""},
      {"{url: U, path: '/etc/x'}", "undefined", nullptr, 0, ""},
      {"{url: U, stickerName: 's1'}", "id", "stickers/s1.zip", 60000, ""},
      {"{url: U, path: 'p.bin', stickerName: 's2'}", "id", "stickers/s2.zip", 60000, ""},
      {"{stickerName: 's3', url: U, path: 'q.bin', md5: 'x'}", "id", "q.bin", 60000, "x"},
      {"{url: U, path: 't.bin', timeout: '5', md5: 7}", "id", "t.bin", 0, ""},
      {"{url: U, path: 't.bin', timeout: 1234, other: 1}", "id", "t.bin", 1234, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.options);
    host_->ClearSent();
    const std::string result =
        Run("var U = '" + std::string(kUrl) + "'; return ZaVozodu.downloadFile(" + c.options +
            ", rec('p'), rec('r'));");
    auto sent = host_->SentNamed("msg_download_file");
    if (!c.sent_path) {
      EXPECT_EQ(c.result, result);
      EXPECT_TRUE(sent.empty());
      continue;
    }
    EXPECT_NE("undefined", result);
    ASSERT_EQ(1u, sent.size());
    CefRefPtr<CefListValue> list = sent[0].message->GetArgumentList();
    EXPECT_EQ(kUrl, list->GetString(0).ToString());
    EXPECT_EQ(c.sent_path, list->GetString(1).ToString());
    EXPECT_EQ(c.sent_md5, list->GetString(2).ToString());
    EXPECT_EQ(c.sent_timeout, list->GetInt(3));
  }
  EXPECT_TRUE(Exists(DownloadDir()));
  // Missing functions, a missing browser-side peer aside, are argument errors.
  host_->ClearSent();
  EXPECT_EQ("undefined", Run("return ZaVozodu.downloadFile({url: 'u', path: 'p'}, rec('p'));"));
  EXPECT_EQ("undefined", Run("return ZaVozodu.downloadFile({url: 'u', path: 'p'}, 1, rec('r'));"));
  EXPECT_EQ("undefined", Run("return ZaVozodu.downloadFile('u', rec('p'), rec('r'));"));
  EXPECT_TRUE(host_->Sent().empty());
}

// A file whose content has the given md5 is answered from disk: the result function gets 0 and the
// full path. In every other case the file is removed at once and a request goes out.
TEST_F(DownloadTest, MatchingMd5AnswersLaterWithoutAskingAndOtherFilesAreFetchedAnew) {
  WriteFile(DownloadDir() + "m/same.bin", "abc");
  const std::string id =
      Run("return ZaVozodu.downloadFile({url: 'https://f.test/1', path: 'm/same.bin', md5: '" +
          std::string(kAbcMd5) + "'}, rec('p'), rec('r'));");
  EXPECT_NE("undefined", id);
  // Nothing is recorded right after the call, so the answer comes from a later task and the page
  // has the id before its function runs.
  EXPECT_EQ("[]", Got());
  EXPECT_TRUE(host_->SentNamed("msg_download_file").empty());
  ASSERT_TRUE(WaitForCalls(1));
  EXPECT_EQ("[[\"r\",0,\"" + DownloadDir() + "m/same.bin\"]]", Got());
  EXPECT_TRUE(Exists(DownloadDir() + "m/same.bin"));

  const std::string abc_md5 = kAbcMd5;
  // Three reasons to fetch although the file is there: the content differs, the digest matches but
  // is written in capitals, or no md5 is given.
  const struct {
    const char* path;
    const char* content;
    // Left open after the last option; the loop adds the closing brace and the two functions.
    std::string call;
  } kFetchedAnew[] = {
      {"m/other.bin", "abd", "downloadFile({url: U, path: 'm/other.bin', md5: '" + abc_md5 + "'"},
      // The digest of "xyz" in capitals.
      {"m/upper.bin", "xyz",
       "downloadFile({url: U, path: 'm/upper.bin', md5: 'D16FB36F0911F878998C136191AF705E'"},
      {"m/nomd5.bin", "abc", "downloadSticker({url: U, path: 'm/nomd5.bin'"},
  };
  for (const auto& c : kFetchedAnew) {
    SCOPED_TRACE(c.path);
    host_->ClearSent();
    WriteFile(DownloadDir() + c.path, c.content);
    Run("var U = 'https://f.test/2'; ZaVozodu." + c.call + "}, rec('p'), rec('r'));");
    EXPECT_EQ(1u, host_->SentNamed("msg_download_file").size());
    // The old file is gone before any report has come in, so a failed transfer cannot pass it off
    // as the new one.
    EXPECT_FALSE(Exists(DownloadDir() + c.path));
  }
}

// Requests are looked up by URL. A second request for the same URL takes over from the first,
// whose id then stops nothing and whose functions get no calls.
TEST_F(DownloadTest, ReportsReachTheLatestRequestOfAUrlUntilItsFinalReport) {
  const std::string first = Run("return ZaVozodu.downloadFile({url: '" + std::string(kUrl) +
                                "', path: 'a.bin'}, rec('p1'), rec('r1'));");
  const std::string second = Run("return ZaVozodu.downloadFile({url: '" + std::string(kUrl) +
                                 "', path: 'a.bin'}, rec('p2'), rec('r2'));");
  ASSERT_NE(first, second);
  EXPECT_EQ(std::stoi(first) + 1, std::stoi(second));

  Run("ZaVozodu.stopDownload(" + first + ");");  // replaced: nothing to stop
  EXPECT_TRUE(host_->SentNamed("msg_download_cancel").empty());
  // Two of these five calls send a cancel: a pending id is turned into its URL, and a string is
  // passed on as it is. No argument, a fraction and an unknown id are ignored.
  Run("ZaVozodu.stopDownload(" + second +
      "); ZaVozodu.stopDownload('https://other.test/x');"
      "ZaVozodu.stopDownload(); ZaVozodu.stopDownload(1.5); ZaVozodu.stopDownload(9999);");
  auto cancels = host_->SentNamed("msg_download_cancel");
  ASSERT_EQ(2u, cancels.size());
  EXPECT_EQ(kUrl, cancels[0].message->GetArgumentList()->GetString(0).ToString());
  EXPECT_EQ("https://other.test/x", cancels[1].message->GetArgumentList()->GetString(0).ToString());

  const std::string url = std::string("\"") + kUrl + "\"";
  // With true as second item, the three numbers after it go to the progress function; with false,
  // a number and a text go to the result function.
  EXPECT_TRUE(Deliver("msg_download_file_progress", List("[" + url + ", true, 1, 2, 3]")));
  EXPECT_TRUE(Deliver("msg_download_file_progress", List("[" + url + ", true, 4, 5, 6]")));
  // A report for an unknown URL still counts as handled, but no function is called for it.
  EXPECT_TRUE(
      Deliver("msg_download_file_progress", List("[\"https://unknown\", false, 1, \"x\"]")));
  ASSERT_TRUE(WaitForCalls(2));
  EXPECT_EQ("[[\"p2\",1,2,3],[\"p2\",4,5,6]]", Got());
  // Still pending: the id is still found.
  host_->ClearSent();
  // The cancel sent earlier did not end the request either; that takes a final report.
  Run("ZaVozodu.stopDownload(" + second + ");");
  EXPECT_EQ(1u, host_->SentNamed("msg_download_cancel").size());

  // The first final report drops the request, so the second one and the late progress find nothing
  // to call.
  Deliver("msg_download_file_progress", List("[" + url + ", false, 7, \"done text\"]"));
  Deliver("msg_download_file_progress", List("[" + url + ", false, 8, \"again\"]"));
  Deliver("msg_download_file_progress", List("[" + url + ", true, 9, 9, 9]"));
  ASSERT_TRUE(WaitForCalls(3));
  // The wait above ends as soon as three calls are there; this extra time lets a wrong fourth one
  // show up.
  host_->RunFor(std::chrono::milliseconds(50));
  EXPECT_EQ("[[\"p2\",1,2,3],[\"p2\",4,5,6],[\"r2\",7,\"done text\"]]", Got());
  host_->ClearSent();
  Run("ZaVozodu.stopDownload(" + second + ");");
  EXPECT_TRUE(host_->SentNamed("msg_download_cancel").empty());
}

// Each name gets its answer at the same index of the output array. '../download' leads back to the
// existing folder and /etc/passwd normally exists, yet both are false because such names are
// refused before the disk matters.
TEST_F(DownloadTest, DetectFillsTheGivenArrayWithWhatExists) {
  WriteFile(DownloadDir() + "d/two.bin", "2");
  WriteFile(DownloadDir() + "stickers/s2.zip", "z");
  EXPECT_EQ("[false,true,true,false,false]",
            Run("var out = []; ZaVozodu.detectFileExist(['d/one.bin', 'd/two.bin', 5,"
                " '../download', '/etc/passwd'], out); return out;"));
  // 's2' stands for stickers/s2.zip. '../stickers/s2' would reach that very file and is still
  // refused.
  EXPECT_EQ("[false,true,false]",
            Run("var out = []; ZaVozodu.detectStickerExist(['s1', 's2', '../stickers/s2'], out);"
                " return out;"));
  // Without an output array the call logs its argument count, here 1, and does nothing else.
  EXPECT_EQ("[7]", Run("var out = [7]; ZaVozodu.detectStickerExist(['s2']); return out;"));
  EXPECT_TRUE(log_.Contains("brdg onCallDetectStickerExist args_count < 2 1"));
  // Arguments of the wrong type must not throw, since an exception would keep the script from
  // returning 'ok'.
  EXPECT_EQ("\"ok\"", Run("ZaVozodu.detectFileExist('d/two.bin', []);"
                          "ZaVozodu.detectFileExist(['d/two.bin'], 3); return 'ok';"));
}

}  // namespace
}  // namespace downloads_test
