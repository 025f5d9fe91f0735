/*
 * Writes a small text dump when a fatal signal arrives, then lets the signal end the process.
 * crash_start prepares the folder, the alternate stack and the handlers; crash_set_key may run
 * before or after it. Both leave their data in fixed global buffers, which OnFatalSignal reads
 * through OpenDump and WriteDump without taking a lock. Code reachable from the handler must stay
 * free of allocation and locking.
 */
#include "platform/crashpad/crashpad.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// Counts the closing NUL, so crash_start refuses a folder or server of 3072 bytes or more.
constexpr size_t kPathMax = 3072;
constexpr size_t kKeyMax = 64;
constexpr size_t kKeyCount = 32;
constexpr int kFrames = 64;

struct CrashKey {
  char key[kKeyMax];
  char value[kKeyMax];
};

// Everything the handler reads is prepared here beforehand: no allocation
// or locking happens inside it.
char g_folder[kPathMax];
char g_server[kPathMax];
CrashKey g_keys[kKeyCount];
// Serialises the writers in crash_set_key only; the handler must not wait on it, as the
// interrupted thread may hold it.
std::mutex g_keys_mutex;
std::atomic<bool> g_started{false};
std::atomic<bool> g_handling{false};

// Async-signal-safe text output.
class Out {
 public:
  explicit Out(int fd) : fd_(fd) {}
  Out& operator<<(const char* text) {
    size_t left = strlen(text);
    while (left > 0) {
      // write may accept only part of the text, so the loop continues from where it stopped. An
      // error ends this piece of output silently.
      ssize_t n = write(fd_, text, left);
      if (n <= 0)
        break;
      text += n;
      left -= static_cast<size_t>(n);
    }
    return *this;
  }
  // Builds the digits backwards from the end of the buffer: 255 in base 16 yields "f", then "ff".
  // The do loop makes 0 print as "0", and 32 bytes hold the 20 decimal digits of the largest
  // 64-bit value.
  Out& Number(unsigned long long value, int base = 10) {
    char digits[32];
    char* p = digits + sizeof(digits) - 1;
    *p = '\0';
    do {
      *--p = "0123456789abcdef"[value % base];
      value /= base;
    } while (value);
    return *this << p;
  }

 private:
  int fd_;
};

// Needs out to be NUL-terminated already, and cuts text that does not fit so that the NUL always
// does.
void Append(char* out, size_t size, const char* text) {
  size_t used = strlen(out);
  while (*text && used + 1 < size)
    out[used++] = *text++;
  out[used] = '\0';
}

void AppendNumber(char* out, size_t size, unsigned long long value) {
  char digits[32];
  char* p = digits + sizeof(digits) - 1;
  *p = '\0';
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  Append(out, size, p);
}

int OpenDump(time_t now) {
  // The extra 64 bytes cover the longest suffix: two separators, two numbers of up to 20 digits
  // and ".dmp" make 46.
  char path[kPathMax + 64] = "";
  Append(path, sizeof(path), g_folder);
  Append(path, sizeof(path), "/");
  AppendNumber(path, sizeof(path), static_cast<unsigned long long>(now));
  Append(path, sizeof(path), "-");
  AppendNumber(path, sizeof(path), static_cast<unsigned long long>(getpid()));
  Append(path, sizeof(path), ".dmp");
  // O_EXCL makes an existing file of the same second and process an error instead of overwriting
  // it.
  return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

void WriteDump(int fd, int signo, const siginfo_t* info, time_t now) {
  Out out(fd);
  out << "signal: ";
  out.Number(static_cast<unsigned>(signo)) << "\n";
  out << "address: 0x";
  out.Number(reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr), 16) << "\n";
  out << "time: ";
  out.Number(static_cast<unsigned long long>(now)) << "\n";
  out << "pid: ";
  out.Number(static_cast<unsigned long long>(getpid())) << "\n";
  out << "server: " << g_server << "\n";
  for (const CrashKey& key : g_keys) {
    if (key.key[0])
      out << "key: " << key.key << "=" << key.value << "\n";
  }
  out << "backtrace:\n";
  void* frames[kFrames];
  int count = backtrace(frames, kFrames);
  // Writes straight to the descriptor, whereas backtrace_symbols would allocate its result.
  backtrace_symbols_fd(frames, count, fd);
}

void OnFatalSignal(int signo, siginfo_t* info, void*) {
  int saved_errno = errno;
  // A second fault while dumping falls through to the default action.
  if (!g_handling.exchange(true)) {
    time_t now = time(nullptr);
    int fd = OpenDump(now);
    if (fd >= 0) {
      WriteDump(fd, signo, info, now);
      close(fd);
    }
  }
  errno = saved_errno;
  // SA_RESETHAND restored the default action; raising again ends the
  // process the way the signal would have.
  raise(signo);
}

bool MakeFolders(const std::string& folder) {
  // Creates each prefix in turn: "/a/b" makes "/a", then "/a/b". Starting at 1 skips the leading
  // slash.
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '/')
      continue;
    std::string part = folder.substr(0, pos);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
      return false;
  }
  struct stat st;
  // mkdir also reports EEXIST for a plain file, so the final path is checked to be a directory.
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool InstallAltStack() {
  // Static because the kernel keeps using this memory after the function returns; a repeated
  // attempt reuses it.
  static char* stack = nullptr;
  const size_t size = 64 * 1024;
  if (!stack)
    stack = new char[size];
  stack_t ss{};
  ss.ss_sp = stack;
  ss.ss_size = size;
  return sigaltstack(&ss, nullptr) == 0;
}

}  // namespace

bool crash_start(const std::string& dump_folder, const std::string& server) {
  if (g_started.load() || dump_folder.empty() || dump_folder.size() >= kPathMax ||
      server.size() >= kPathMax)
    return false;
  if (!MakeFolders(dump_folder) || !InstallAltStack())
    return false;
  g_folder[0] = g_server[0] = '\0';
  Append(g_folder, sizeof(g_folder), dump_folder.c_str());
  Append(g_server, sizeof(g_server), server.c_str());
  // The first backtrace() loads its unwinder; that must not happen in the
  // handler.
  void* frame;
  backtrace(&frame, 1);
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  // SA_ONSTACK is what selects the alternate stack, without which an overflowed stack could not
  // run the handler.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signo : kSignals) {
    if (sigaction(signo, &action, nullptr) != 0)
      return false;
  }
  g_started = true;
  return true;
}

void crash_set_key(const std::string& key, const std::string& value) {
  if (key.empty())
    return;
  // Cut before the search, so that a long key matches its stored, shortened form.
  std::string k = key.substr(0, kKeyMax - 1);
  std::lock_guard<std::mutex> lock(g_keys_mutex);
  CrashKey* slot = nullptr;
  for (CrashKey& entry : g_keys) {
    if (k == entry.key) {
      slot = &entry;
      break;
    }
    // Remembers the first free slot but keeps searching, since the key may sit in a later one and
    // must not be stored twice.
    if (!slot && !entry.key[0])
      slot = &entry;
  }
  // All 32 slots hold other keys, so the new one is dropped.
  if (!slot)
    return;
  if (value.empty()) {
    slot->key[0] = '\0';
    return;
  }
  // The key is blanked first and written last because WriteDump skips slots with an empty key.
  slot->key[0] = slot->value[0] = '\0';
  Append(slot->value, kKeyMax, value.substr(0, kKeyMax - 1).c_str());
  Append(slot->key, kKeyMax, k.c_str());
}
