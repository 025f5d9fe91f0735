#ifndef PLATFORM_SENSORS_BATCH_BODY_H_
#define PLATFORM_SENSORS_BATCH_BODY_H_

#include <string>
#include <vector>

namespace sensors_analytics {

// The collector's form body for events given as JSON object texts:
// "data_list=" + URL-encoded base64 of the gzipped JSON array + "&gzip=1".
std::string BatchBody(const std::vector<std::string>& events);

// The parts, for tests and for the collector's side of the format.
std::string Gzip(const std::string& bytes);
std::string Base64(const std::string& bytes);

}  // namespace sensors_analytics

#endif  // PLATFORM_SENSORS_BATCH_BODY_H_
