#ifndef TESTS_SUPPORT_COLLECTOR_H_
#define TESTS_SUPPORT_COLLECTOR_H_

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/test_server.h"

namespace test_support {

// One event as the collector decoded it.
struct CollectedEvent {
  std::string distinct_id;
  std::string type;
  std::string event;
  int64_t time = 0;
  std::string track_id;
  // The "lib" block's "$lib".
  std::string lib;
  // Each property's value as JSON text: "\"text\"", "true", "2.5".
  std::map<std::string, std::string> properties;
};

// A local analytics collector over plain HTTP at "/sa" that takes the form
// POST "data_list=<base64 of the JSON array, gzipped when gzip=1>" and
// answers 200; a batch that does not decode is answered 400 and kept out.
class Collector {
 public:
  Collector();

  std::string Url() const { return server_.Url("/sa"); }
  // The next `count` batches are answered `status` and not kept.
  void AnswerNext(int status, int count = 1);

  std::vector<CollectedEvent> Events() const;
  // The number of events in each kept batch, in order.
  std::vector<size_t> BatchSizes() const;
  // Every POST that reached the collector, answered or refused.
  size_t Posts() const { return server_.RequestCount("/sa"); }
  bool WaitForEvents(size_t count,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  void OnBatch(const CapturedRequest& request, httplib::Response& response);

  TestServer server_;
  mutable std::mutex mutex_;
  mutable std::condition_variable kept_;
  std::vector<CollectedEvent> events_;
  std::vector<size_t> batch_sizes_;
  int next_status_ = 0;
  int next_count_ = 0;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_COLLECTOR_H_
