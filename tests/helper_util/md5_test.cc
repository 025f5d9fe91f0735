/*
 * Checks the MD5 class and util::getFileMd5 against published digests and against OpenSSL as an
 * independent reference. Data goes in from memory, in one or many pieces, or from a stream, and
 * the hex digests are compared. The random inputs take a fixed seed, so a failure can be repeated.
 */
#include "src/common/util/md5.h"

#include <openssl/evp.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "src/common/util/util.h"
#include "tests/support/random_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::RandomBytes;
using test_support::TempDir;
using test_support::WriteFile;

std::string Md5Of(const std::string& data) {
  MD5 md5;
  md5.update(data.data(), data.size());
  return md5.toString();
}

// The digest bytes come from OpenSSL but the hex text from MD5's own converter; the literal
// digests in the other tests check that converter separately.
std::string OpenSslMd5(const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
  return MD5::bytesToHexString(digest, length);
}

TEST(Md5, RfcTestSuite) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"1234567890123456789012345678901234567890"
       "1234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [input, digest] : cases)
    EXPECT_EQ(Md5Of(input), digest) << '"' << input << '"';
}

TEST(Md5, PaddingEdgesMatchOpenSsl) {
  // Padding adds one marker byte and an 8-byte length to fill 64-byte blocks. 55 bytes just fit
  // one block (55 + 1 + 8 = 64) while 56 spill into a second; 119 and 120 are the same edge one
  // block later.
  for (size_t size : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u}) {
    std::string data = RandomBytes(size, static_cast<unsigned>(size));
    EXPECT_EQ(Md5Of(data), OpenSslMd5(data)) << size << " bytes";
  }
}

TEST(Md5, PiecewiseFeedsEqualOneFeed) {
  std::string data = RandomBytes(1000000, 7);
  std::string whole = OpenSslMd5(data);
  ASSERT_EQ(Md5Of(data), whole);
  for (size_t piece : {1u, 63u, 64u, 65u, 1024u}) {
    MD5 md5;
    // The last piece may be short: in pieces of 63, the final one holds 1 byte, as 63 * 15873 =
    // 999999.
    for (size_t at = 0; at < data.size(); at += piece)
      md5.update(data.data() + at, std::min(piece, data.size() - at));
    EXPECT_EQ(md5.toString(), whole) << "pieces of " << piece;
  }
}

TEST(Md5, DigestDoesNotDisturbTheRunningMessage) {
  std::string data = RandomBytes(70, 3);
  MD5 md5;
  md5.update(data.data(), 60);
  EXPECT_EQ(md5.toString(), OpenSslMd5(data.substr(0, 60)));
  // Asking twice must give the same answer, so toString may not pad or finish the running state
  // itself.
  EXPECT_EQ(md5.toString(), OpenSslMd5(data.substr(0, 60)));
  // These 10 bytes carry the message from 60 past the 64-byte block edge, after digests were
  // already taken.
  md5.update(data.data() + 60, 10);
  EXPECT_EQ(md5.toString(), OpenSslMd5(data));
  md5.reset();
  EXPECT_EQ(md5.toString(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, StreamFeeds) {
  TempDir dir;
  std::string data = RandomBytes(5000, 11);
  WriteFile(dir.Path("data.bin"), data);

  std::ifstream good(dir.Path("data.bin"), std::ios::binary);
  MD5 from_file;
  from_file.update(good);
  EXPECT_EQ(from_file.toString(), OpenSslMd5(data));
  // Feeding a stream reads it to the end and also closes it.
  EXPECT_FALSE(good.is_open());
  EXPECT_FALSE(good.bad());

  std::ifstream missing(dir.Path("missing.bin"), std::ios::binary);
  MD5 untouched;
  // One byte goes in first, so that the digest shows that the unopened stream neither added to the
  // message nor reset it.
  untouched.update("x", 1);
  untouched.update(missing);
  EXPECT_EQ(untouched.toString(), OpenSslMd5("x"));
  EXPECT_TRUE(missing.fail());

  // A folder opens but cannot be read: a read error, not a digest.
  std::ifstream folder(dir.path(), std::ios::binary);
  ASSERT_TRUE(folder.is_open());
  MD5 unread;
  unread.update(folder);
  EXPECT_TRUE(folder.bad());
}

TEST(GetFileMd5, DigestOfRegularFilesOnly) {
  TempDir dir;
  std::string megabyte = RandomBytes(1 << 20, 5);
  WriteFile(dir.Path("random.bin"), megabyte);
  WriteFile(dir.Path("empty.bin"), "");
  // An empty regular file has the digest of the empty message, while anything that is not a
  // readable regular file gives an empty string. /dev/null tells the two apart: it reads as empty
  // but is a device.
  struct Case {
    std::string path;
    std::string digest;
  } cases[] = {
      {dir.Path("random.bin"), OpenSslMd5(megabyte)},
      {dir.Path("empty.bin"), "d41d8cd98f00b204e9800998ecf8427e"},
      {dir.Path("missing.bin"), ""},
      {dir.path(), ""},
      {"/dev/null", ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(util::getFileMd5(c.path), c.digest) << c.path;
}

}  // namespace
