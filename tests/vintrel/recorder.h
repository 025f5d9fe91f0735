#ifndef TESTS_VINTREL_RECORDER_H_
#define TESTS_VINTREL_RECORDER_H_

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/vintrel/library.h"

namespace vintrel_test {

enum class Kind { kSignal, kNetwork, kLog, kCore, kDevice, kAudio, kVideo };

// One callback as the library made it.
struct Call {
  Kind kind = Kind::kSignal;
  int core = 0;
  int code = 0;        // common callbacks
  std::string text;    // common callbacks; the user id of data callbacks
  std::string format;  // data callbacks
  std::string bytes;   // audio samples
  unsigned int length = 0;
  unsigned int rate = 0;
  int width = 0;
  int height = 0;
  int sequence = 0;
  bool frame_intact = false;  // the video bytes are the picture of `sequence`
  std::thread::id thread;
};

using Calls = std::vector<Call>;

// Every callback of the process, in arrival order. The library's callbacks
// carry no user data, so this is one process-wide record.
class Recorder {
 public:
  static Recorder& Get();

  void Add(Call call);
  Calls Snapshot();
  void Clear();
  // Waits until `done` holds for the calls so far; false on timeout.
  bool WaitFor(const std::function<bool(const Calls&)>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  std::mutex mutex_;
  std::condition_variable added_;
  Calls calls_;
};

// Registers the recording callbacks of all seven kinds for `core`.
void RegisterAll(const Library& library, int core);

// The C callbacks that record.
void RecordSignal(int core, int code, const signed char* text);
void RecordVideo(int core,
                 const signed char* user,
                 const signed char* format,
                 signed char* data,
                 unsigned int length,
                 int width,
                 int height,
                 int sequence);

size_t CountOf(const Calls& calls, Kind kind, int core);
Calls Only(const Calls& calls, Kind kind, int core);
// The "type" member of a JSON text, or "" when there is none.
std::string TypeOf(const std::string& text);

}  // namespace vintrel_test

#endif  // TESTS_VINTREL_RECORDER_H_
