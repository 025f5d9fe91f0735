#ifndef PLATFORM_SENSORS_SENSORS_ANALYTICS_H_
#define PLATFORM_SENSORS_SENSORS_ANALYTICS_H_

#include "platform/webhost/dll_string.h"

// The analytics SDK. Every event is staged first, one JSON line in a staging
// file that belongs to one client at a time, and leaves the file only once
// the collector has answered a 2xx for the batch that carried it. Batches of
// at most 50 events go to the collector as its form POST
// "data_list=<URL-encoded base64 of the gzipped JSON array>&gzip=1".
// A batch that gets no answer, a 5xx, a 3xx, 408 or 429 stays staged and
// delivery backs off (doubling from one second up to five minutes); a batch
// the collector refuses with any other 4xx can never be accepted and is
// dropped. The calls are safe from any thread; delivery runs on the thread
// that calls FlushPart and each request is bounded (3 seconds by default).
namespace sensors_analytics {

enum PropertyType { kTextProperty = 0, kNumberProperty = 1, kBoolProperty = 2 };

// One property: `key` and, for text and numbers, `value` as UTF-8 texts
// (a number's text must read whole as a finite number); `bool_value` for
// booleans.
struct PropertyEntry {
  DllString key;
  DllString value;
  bool bool_value = false;
  int type = kTextProperty;
};

// `count` entries at `entries`, owned by the caller.
struct PropertiesInfo {
  int count = 0;
  PropertyEntry* entries = nullptr;
};

// Opens the staging file at `staging_path` (its folder is made when
// missing), takes it for this client and reloads the events staged there
// (a torn last line is skipped), to be delivered to `server_url` (http or
// https) under `distinct_id`. `print_events` echoes every staged event on
// standard error; FlushPart without `force` waits until `bulk_size` events
// are staged. An earlier Init is shut down first. False, with the reason on
// standard error and the SDK left shut down, when the file cannot be used or
// another client holds it.
bool Init(const char* staging_path,
          const char* server_url,
          const char* distinct_id,
          bool print_events,
          int bulk_size);

// Stages the event `event` with `properties` over `common_properties` (a key
// in both takes the event's value). False, with nothing staged, before Init,
// for an empty name, an entry of unknown type or a number that does not
// read, or when the staging file cannot be written.
bool Track(const char* event,
           const PropertiesInfo& properties,
           const PropertiesInfo& common_properties);

// Delivers up to `max_batches` batches (0: until nothing is staged), or
// nothing while backing off, or, without `force`, while fewer than the bulk
// size are staged. True when every batch it sent left the staging file.
bool FlushPart(unsigned long max_batches, bool force);

// Ends a delivery under way and stops delivering until the next Init; the
// staged events stay in the staging file for it. Never blocks.
void ClearQueue();

// Ends delivery as ClearQueue does, waits for the delivering thread to
// leave, and gives the staging file up. Init may follow.
void Shutdown();

}  // namespace sensors_analytics

#endif  // PLATFORM_SENSORS_SENSORS_ANALYTICS_H_
