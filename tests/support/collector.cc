/*
 * Takes analytics batches from the test server, decodes them into events and keeps them under one
 * mutex for tests to read. A request goes from the "/sa" route to OnBatch, which first serves any
 * answer set by AnswerNext and otherwise has Decode undo base64, optional gzip and JSON in that
 * order. A batch is kept whole or not at all. The getters return copies, so a test can inspect
 * them while more batches arrive.
 */
#include "tests/support/collector.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "tests/support/codec.h"

namespace test_support {
namespace {

// The writer escapes control characters, so reading the buffer as a C string cuts nothing off.
std::string JsonText(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return buffer.GetString();
}

// A missing member and one that is not a string both read as empty text.
std::string TextMember(const rapidjson::Value& object, const char* name) {
  auto it = object.FindMember(name);
  return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

bool Decode(const CapturedRequest& request, std::vector<CollectedEvent>* events) {
  auto data = request.params.find("data_list");
  auto gzip = request.params.find("gzip");
  if (data == request.params.end())
    return false;
  std::string json;
  if (!DecodeBase64(data->second, &json))
    return false;
  // The copy keeps input and output apart, as Gunzip takes its input by reference. Any "gzip"
  // value other than "1" means plain JSON.
  if (gzip != request.params.end() && gzip->second == "1" && !Gunzip(std::string(json), &json))
    return false;
  rapidjson::Document batch;
  batch.Parse(json.data(), json.size());
  if (batch.HasParseError() || !batch.IsArray())
    return false;
  for (const rapidjson::Value& item : batch.GetArray()) {
    // One bad item fails the batch. Earlier items may already be in `events` by then, so the
    // caller must drop the vector on false.
    if (!item.IsObject())
      return false;
    CollectedEvent event;
    event.distinct_id = TextMember(item, "distinct_id");
    event.type = TextMember(item, "type");
    event.event = TextMember(item, "event");
    auto time = item.FindMember("time");
    if (time != item.MemberEnd() && time->value.IsInt64())
      event.time = time->value.GetInt64();
    auto track_id = item.FindMember("_track_id");
    if (track_id != item.MemberEnd())
      event.track_id = JsonText(track_id->value);
    auto lib = item.FindMember("lib");
    if (lib != item.MemberEnd() && lib->value.IsObject())
      event.lib = TextMember(lib->value, "$lib");
    auto properties = item.FindMember("properties");
    // Unlike the members above, "properties" is required, though it may be an empty object.
    if (properties == item.MemberEnd() || !properties->value.IsObject())
      return false;
    for (const auto& property : properties->value.GetObject())
      event.properties[property.name.GetString()] = JsonText(property.value);
    events->push_back(std::move(event));
  }
  return true;
}

}  // namespace

Collector::Collector() {
  server_.HandleCaptured("/sa",
                         [this](const CapturedRequest& request, httplib::Response& response) {
                           OnBatch(request, response);
                         });
}

void Collector::AnswerNext(int status, int count) {
  std::lock_guard<std::mutex> lock(mutex_);
  next_status_ = status;
  next_count_ = count;
}

std::vector<CollectedEvent> Collector::Events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

std::vector<size_t> Collector::BatchSizes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return batch_sizes_;
}

bool Collector::WaitForEvents(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The lock is released while waiting. Events that are already there satisfy the wait at once,
  // and a timeout returns false.
  return kept_.wait_for(lock, timeout, [&] { return events_.size() >= count; });
}

void Collector::OnBatch(const CapturedRequest& request, httplib::Response& response) {
  std::lock_guard<std::mutex> lock(mutex_);
  // This runs before decoding, so even an undecodable batch uses up one set answer: after
  // AnswerNext(503, 2) two posts get 503 and the third is decoded.
  if (next_count_ > 0) {
    --next_count_;
    response.status = next_status_;
    return;
  }
  std::vector<CollectedEvent> batch;
  if (!Decode(request, &batch)) {
    response.status = 400;
    response.set_content("undecodable data_list", "text/plain");
    return;
  }
  batch_sizes_.push_back(batch.size());
  events_.insert(events_.end(), batch.begin(), batch.end());
  kept_.notify_all();
  response.status = 200;
  response.set_content("", "text/plain");
}

}  // namespace test_support
