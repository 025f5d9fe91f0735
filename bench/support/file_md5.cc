/*
 * Computes a file's MD5 by feeding it to an OpenSSL digest context in reads of up to 64 KiB, so
 * memory use does not grow with the file, and spells the result in hex.
 */
#include "bench/support/file_md5.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace bench {
namespace {

std::string Hex(const unsigned char* digest, unsigned int length) {
  std::string hex;
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

}  // namespace

std::string OpenSslFileMd5(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::string();
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex(context, EVP_md5(), nullptr);
  std::vector<unsigned char> buffer(64 * 1024);
  ssize_t n;
  while ((n = read(fd, buffer.data(), buffer.size())) > 0)
    EVP_DigestUpdate(context, buffer.data(), static_cast<size_t>(n));
  close(fd);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context, digest, &length);
  EVP_MD_CTX_free(context);
  // n still holds the last read's result: 0 at the end of the file, negative on an error, when the
  // digest covers only part of it.
  return n < 0 ? std::string() : Hex(digest, length);
}

}  // namespace bench
