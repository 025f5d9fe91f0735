#ifndef BENCH_SUPPORT_FILE_MD5_H_
#define BENCH_SUPPORT_FILE_MD5_H_

#include <string>

namespace bench {

// OpenSSL's MD5 of a file in lower-case hex, or "" when the file cannot be
// read: a reference that shares no code with the client's.
std::string OpenSslFileMd5(const std::string& path);

}  // namespace bench

#endif  // BENCH_SUPPORT_FILE_MD5_H_
