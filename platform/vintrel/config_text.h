#ifndef PLATFORM_VINTREL_CONFIG_TEXT_H_
#define PLATFORM_VINTREL_CONFIG_TEXT_H_

#include <optional>
#include <string>

namespace vintrel {

struct FaceConfig {
  std::string vendor;
  std::string sticker_cache_path;
};

// Readings of the JSON texts callers hand to the library; nothing when the
// text is not a JSON object with members of the expected types.
bool IsJsonObject(const std::string& text);
// The boolean member "enable" of a device control text.
std::optional<bool> ParseEnable(const std::string& text);
// The optional string members "vendor" and "sticker_cache_path".
std::optional<FaceConfig> ParseFaceConfig(const std::string& text);

}  // namespace vintrel

#endif  // PLATFORM_VINTREL_CONFIG_TEXT_H_
