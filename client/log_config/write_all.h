#ifndef CLIENT_LOG_CONFIG_WRITE_ALL_H_
#define CLIENT_LOG_CONFIG_WRITE_ALL_H_

#include <cstddef>

// Writes all `size` bytes to `fd`, going on after a signal or a short write.
// False on an error or a write that takes nothing (a full disk).
bool WriteAll(int fd, const char* data, size_t size);

#endif  // CLIENT_LOG_CONFIG_WRITE_ALL_H_
