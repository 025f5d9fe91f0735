#include "platform/webhost/app_update/app_update_offer.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/json/bounded_json.h"

namespace webhost {
namespace {

std::string Member(const rapidjson::Value& object, const char* key) {
  auto it = object.FindMember(key);
  if (it == object.MemberEnd() || !it->value.IsString())
    return std::string();
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

bool HoldsNul(const std::string& text) {
  return text.find('\0') != std::string::npos;
}

std::string Text(const rapidjson::Document& document) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

UpdateOffer ParseUpdateAnswer(const std::string& body) {
  UpdateOffer offer;
  rapidjson::Document document;
  if (!bounded_json::Parse(&document, body) || !document.IsObject())
    return offer;
  auto code = document.FindMember("code");
  if (code == document.MemberEnd() || !code->value.IsInt())
    return offer;
  if (code->value.GetInt() != 0) {
    offer.kind = UpdateOffer::Kind::kUpToDate;
    return offer;
  }
  auto data = document.FindMember("data");
  if (data == document.MemberEnd() || !data->value.IsObject())
    return offer;
  offer.strategy = Member(data->value, "strategy");
  offer.url = Member(data->value, "url");
  offer.name = Member(data->value, "name");
  offer.detail = Member(data->value, "detail");
  // The updater refuses such an offer: a text cut at its NUL would name
  // another package or version.
  if (HoldsNul(offer.strategy) || HoldsNul(offer.url) || HoldsNul(offer.name))
    return UpdateOffer();
  if (!offer.url.empty())
    offer.kind = UpdateOffer::Kind::kUpdate;
  return offer;
}

bool IsSuccessResult(const std::string& json) {
  rapidjson::Document document;
  if (!bounded_json::Parse(&document, json) || !document.IsObject())
    return false;
  auto success = document.FindMember("success");
  // The type test is strict: true, "1" and 1.0 all count as no success.
  return success != document.MemberEnd() && success->value.IsInt() && success->value.GetInt() == 1;
}

std::string FailureResult(const std::string& message) {
  rapidjson::Document document(rapidjson::kObjectType);
  auto& allocator = document.GetAllocator();
  document.AddMember("success", 0, allocator);
  // Passing the allocator copies the text into the document, and the explicit length keeps any NUL
  // bytes inside it.
  document.AddMember(
      "message",
      rapidjson::Value(message.data(), static_cast<rapidjson::SizeType>(message.size()), allocator),
      allocator);
  return Text(document);
}

std::string UrlRequest(const std::string& url) {
  rapidjson::Document document(rapidjson::kObjectType);
  auto& allocator = document.GetAllocator();
  document.AddMember(
      "url", rapidjson::Value(url.data(), static_cast<rapidjson::SizeType>(url.size()), allocator),
      allocator);
  return Text(document);
}

}  // namespace webhost
