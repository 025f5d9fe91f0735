#ifndef PLATFORM_WEBHOST_APP_UPDATE_APP_UPDATE_OFFER_H_
#define PLATFORM_WEBHOST_APP_UPDATE_APP_UPDATE_OFFER_H_

#include <string>

namespace webhost {

// The update server's answer as the updater forwards it.
struct UpdateOffer {
  enum class Kind {
    kUpdate,    // "code" 0 with a package URL in "data"
    kUpToDate,  // "code" is an integer other than 0
    kUnusable   // not JSON, no integer "code", no package URL, or a NUL in
                // "strategy", "url" or "name"
  };
  Kind kind = Kind::kUnusable;
  // From "data"; members that are not strings read as empty.
  std::string strategy;
  std::string url;
  std::string name;
  std::string detail;

  bool force() const { return strategy == "force"; }
};

UpdateOffer ParseUpdateAnswer(const std::string& body);

// True when `json` is an object whose "success" is the integer 1.
bool IsSuccessResult(const std::string& json);

// {"success":0,"message":<message>}
std::string FailureResult(const std::string& message);

// {"url":<url>}, the updater's check and download request.
std::string UrlRequest(const std::string& url);

}  // namespace webhost

#endif  // PLATFORM_WEBHOST_APP_UPDATE_APP_UPDATE_OFFER_H_
