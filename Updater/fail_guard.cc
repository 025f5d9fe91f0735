// The per-day failure guard over "dump_last.json".

#include <glog/logging.h>
#include <rapidjson/document.h>

#include <climits>
#include <cstdio>
#include <ctime>

#include "commlib/json_value.h"
#include "include/time_text.h"
#include "include/updater.h"

namespace {

// Compared with ">", so a stored count of 5 still passes and 6 is refused.
constexpr int kMaxFailsPerDay = 5;

struct FailCount {
  int fails = 0;
  std::string date;
};

// An unreadable file gives the same result as an empty object: the count falls back to 0.
FailCount ReadCount(const JsonPersist& file) {
  rapidjson::Document doc;
  doc.SetObject();
  if (file.read(doc) != 0)
    doc.SetObject();
  return {comm::JsonInt(doc, "fails", 0), comm::JsonString(doc, "date")};
}

void WriteCount(const JsonPersist& file, int fails, const std::string& date) {
  rapidjson::Document doc;
  doc.SetObject();
  auto& alloc = doc.GetAllocator();
  doc.AddMember("fails", fails, alloc);
  doc.AddMember("date", rapidjson::Value(date.c_str(), alloc), alloc);
  file.write(doc);
}

}  // namespace

bool Updater::compare_fails() {
  std::string today = get_time_string(time(nullptr));
  FailCount count = ReadCount(dump_last_);
  // The first check of a new day resets the count; increase_fails does not.
  if (count.date != today) {
    WriteCount(dump_last_, 0, today);
  } else if (count.fails > kMaxFailsPerDay) {
    LOG(INFO) << "today have failed too many times, try tommory";
    fputs("today have failed too many times, try tommory", stdout);
    fflush(stdout);
    return false;
  }
  LOG(INFO) << "today have failed less 3 times, continue!";
  return true;
}

// Adds to the stored count whatever its date, then stamps it with today. compare_fails has to run
// first on a new day, or yesterday's failures carry over.
void Updater::increase_fails() {
  FailCount count = ReadCount(dump_last_);
  // Stays at INT_MAX, as one more would overflow.
  int fails = count.fails < INT_MAX ? count.fails + 1 : count.fails;
  WriteCount(dump_last_, fails, get_time_string(time(nullptr)));
}
