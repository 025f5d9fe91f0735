/*
 * Turns requests and reports into JSON objects on one line and back, without keeping any state.
 * Encoding indexes a name table with the enum value, and decoding finds the name and casts its
 * index back, so both directions depend on the tables following the enum order. Decoders return
 * nothing for a line that is no object, has no known kind or holds a needed member of the wrong
 * type, and leave it to the caller to skip it.
 */
#include "platform/update_relay/relay_protocol.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/json/bounded_json.h"

namespace update_relay {
namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Must keep the order of Request::Kind: "start_install" at index 2 is kStartInstall. Swapped names
// would still compile but ask for the wrong action.
constexpr const char* kRequestNames[] = {"check_update", "start_download", "start_install",
                                         "exit_process"};
// Must keep the order of Report::Kind. "exit_process" stands in both tables; the member holding
// it, "request" or "report", tells the two apart.
constexpr const char* kReportNames[] = {"update_available", "download_progress", "download_result",
                                        "internal_error", "exit_process"};

template <typename Kind, size_t N>
std::optional<Kind> KindNamed(const char* const (&names)[N], const rapidjson::Value& name) {
  if (!name.IsString())
    return std::nullopt;
  for (size_t i = 0; i < N; ++i) {
    // Compares the whole length, so a name with an embedded NUL and more text after it does not
    // match.
    if (std::string(name.GetString(), name.GetStringLength()) == names[i])
      return static_cast<Kind>(i);
  }
  return std::nullopt;
}

// The writer escapes line breaks inside `text`, which keeps a message on one line, and the
// explicit length carries embedded NULs.
void Text(Writer& writer, const char* key, const std::string& text) {
  writer.Key(key);
  writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

std::optional<rapidjson::Document> ParseObject(const std::string& line) {
  rapidjson::Document doc;
  if (!bounded_json::Parse(&doc, line) || !doc.IsObject())
    return std::nullopt;
  return doc;
}

// A missing text member reads as empty; one of another type makes the
// message unusable.
bool ReadText(const rapidjson::Value& obj, const char* key, std::string* text) {
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd())
    return true;
  if (!it->value.IsString())
    return false;
  text->assign(it->value.GetString(), it->value.GetStringLength());
  return true;
}

// Stricter than ReadText: a missing number fails too, as does a negative, a fraction or a value
// above 4294967295.
bool ReadUnsigned(const rapidjson::Value& obj, const char* key, unsigned* value) {
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd() || !it->value.IsUint())
    return false;
  *value = it->value.GetUint();
  return true;
}

}  // namespace

std::string EncodeRequest(const Request& request) {
  rapidjson::StringBuffer buffer;
  Writer writer(buffer);
  writer.StartObject();
  writer.Key("request");
  writer.String(kRequestNames[static_cast<size_t>(request.kind)]);
  // The other two kinds carry no text, and DecodeRequest reads the missing member as empty.
  if (request.kind == Request::Kind::kCheckUpdate || request.kind == Request::Kind::kStartDownload)
    Text(writer, "json", request.json);
  writer.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

std::optional<Request> DecodeRequest(const std::string& line) {
  auto doc = ParseObject(line);
  if (!doc)
    return std::nullopt;
  auto name = doc->FindMember("request");
  if (name == doc->MemberEnd())
    return std::nullopt;
  auto kind = KindNamed<Request::Kind>(kRequestNames, name->value);
  Request request;
  // "json" is checked for every kind, so even a start_install line is refused when that member is
  // present but not a string.
  if (!kind || !ReadText(*doc, "json", &request.json))
    return std::nullopt;
  request.kind = *kind;
  return request;
}

std::string EncodeReport(const Report& report) {
  rapidjson::StringBuffer buffer;
  Writer writer(buffer);
  writer.StartObject();
  writer.Key("report");
  writer.String(kReportNames[static_cast<size_t>(report.kind)]);
  if (report.kind == Report::Kind::kDownloadProgress) {
    writer.Key("finished");
    writer.Uint(report.finished);
    writer.Key("total_kb");
    writer.Uint(report.total_kb);
    writer.Key("done_kb");
    writer.Uint(report.done_kb);
    writer.Key("kbps");
    writer.Uint(report.kbps);
  } else {
    Text(writer, "text", report.text);
  }
  writer.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

std::optional<Report> DecodeReport(const std::string& line) {
  auto doc = ParseObject(line);
  if (!doc)
    return std::nullopt;
  auto name = doc->FindMember("report");
  if (name == doc->MemberEnd())
    return std::nullopt;
  auto kind = KindNamed<Report::Kind>(kReportNames, name->value);
  if (!kind)
    return std::nullopt;
  Report report;
  report.kind = *kind;
  // Text reports may lack their text, whereas a progress report needs all four numbers, so that a
  // gap is not mistaken for zero.
  if (report.kind != Report::Kind::kDownloadProgress)
    return ReadText(*doc, "text", &report.text) ? std::optional<Report>(report) : std::nullopt;
  if (!ReadUnsigned(*doc, "finished", &report.finished) ||
      !ReadUnsigned(*doc, "total_kb", &report.total_kb) ||
      !ReadUnsigned(*doc, "done_kb", &report.done_kb) || !ReadUnsigned(*doc, "kbps", &report.kbps))
    return std::nullopt;
  return report;
}

}  // namespace update_relay
