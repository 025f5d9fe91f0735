/*
 * Builds the inputs the updater tests share: package bytes, server answers, request texts and an
 * address that refuses connections. It also reduces reports to the pairs that tests compare.
 */
#include "tests/updater/update_fixture.h"

#include <netinet/in.h>
#include <rapidjson/document.h>
#include <sys/socket.h>
#include <unistd.h>

#include "commlib/json_value.h"
#include "tests/support/temp_dir.h"

namespace updater_test {

ReportTexts Texts(const std::vector<update_relay::Report>& reports) {
  ReportTexts texts;
  for (const auto& report : reports) {
    if (report.kind != kProgress)
      texts.emplace_back(report.kind, report.text);
  }
  return texts;
}

std::string ZipBytes(const std::vector<zip_test::ZipEntry>& entries) {
  test_support::TempDir dir;
  std::string path = dir.Path("package.zip");
  // An archive that can't be written gives an empty string.
  if (!zip_test::WriteZip(path, entries))
    return std::string();
  return test_support::ReadFile(path);
}

std::string UpdateAnswer(const std::string& strategy,
                         const std::string& name,
                         const std::string& url) {
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  rapidjson::Value data(rapidjson::kObjectType);
  // Passing the allocator copies the text into the document, so the value does not depend on the
  // caller's string.
  data.AddMember("strategy", rapidjson::Value(strategy.c_str(), a), a);
  data.AddMember("url", rapidjson::Value(url.c_str(), a), a);
  data.AddMember("name", rapidjson::Value(name.c_str(), a), a);
  data.AddMember("detail", "fixes", a);
  doc.AddMember("code", 0, a);
  // AddMember moves data into doc and leaves it null, so its members have to be added before this.
  doc.AddMember("data", data, a);
  return comm::JsonText(doc);
}

std::string UrlRequest(const std::string& url) {
  rapidjson::Document doc(rapidjson::kObjectType);
  doc.AddMember("url", rapidjson::Value(url.c_str(), doc.GetAllocator()), doc.GetAllocator());
  return comm::JsonText(doc);
}

std::string ClosedPortUrl() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname then reads back. The socket never
  // listens and is closed again, so a connection to that port is refused.
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  socklen_t len = sizeof(addr);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return "https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/check";
}

}  // namespace updater_test
