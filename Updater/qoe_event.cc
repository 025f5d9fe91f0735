/*
 * Builds quality events as JSON and posts them to the configured collector. SetQoeVersions stores
 * the two versions that later events carry, so it has to run before an event that should name
 * them. update_qoe_event copies them, adds the time and the machine id, turns the record into text
 * and sends it.
 */
#include "include/qoe_event.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <ctime>
#include <mutex>

#include "include/http_client.h"
#include "include/time_text.h"
#include "include/updater_settings.h"
#include "platform/os/os.h"

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Guards the two version strings below, which are empty until SetQoeVersions runs.
std::mutex versions_mutex;
std::string old_version_text;
std::string new_version_text;

void Member(Writer& writer, const char* key, const std::string& value) {
  writer.Key(key);
  // The length is passed along, so a value with a zero byte inside is not cut short.
  writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

}  // namespace

std::string QoeRecordText(const QoeRecord& record) {
  rapidjson::StringBuffer buffer;
  Writer writer(buffer);
  writer.StartObject();
  writer.Key("records");
  writer.StartArray();
  writer.StartObject();
  writer.Key("value");
  writer.StartObject();
  Member(writer, "old_version", record.old_version);
  // The key's spelling is part of the text sent; changing it changes what the collector receives.
  Member(writer, "new_vesion", record.new_version);
  Member(writer, "event", record.event);
  Member(writer, "err_msg", record.err_msg);
  Member(writer, "time", record.time);
  Member(writer, "mid", record.mid);
  Member(writer, "os", "mac");
  writer.EndObject();
  writer.EndObject();
  writer.EndArray();
  writer.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

std::string getMACAddr() {
  std::string name;
  std::string mid = os::MachineId(&name);
  fprintf(stderr, "mac address of %s: %s\n", name.c_str(), mid.c_str());
  return mid;
}

void SetQoeVersions(const std::string& old_version, const std::string& new_version) {
  std::lock_guard<std::mutex> lock(versions_mutex);
  old_version_text = old_version;
  new_version_text = new_version;
}

void update_qoe_event(const std::string& event, const std::string& err_msg) {
  QoeRecord record;
  {
    // The lock covers just the two copies and is released before the machine id lookup and the
    // post.
    std::lock_guard<std::mutex> lock(versions_mutex);
    record.old_version = old_version_text;
    record.new_version = new_version_text;
  }
  record.event = event;
  record.err_msg = err_msg;
  record.time = get_time_string_long(time(nullptr));
  record.mid = getMACAddr();
  std::string text = QoeRecordText(record);
  fprintf(stderr, "qos : %s\n", text.c_str());
  const UpdaterSettings& settings = GetUpdaterSettings();
  HttpClient client(settings.tls);
  client.add_header("Content-Type: application/json; charset=utf-8");
  int status = 0;
  std::string answer;
  // Neither `status` nor `answer` is looked at afterwards, so a refused event does not change what
  // the caller does.
  client.Post(settings.qoe_url, text, status, answer);
}
