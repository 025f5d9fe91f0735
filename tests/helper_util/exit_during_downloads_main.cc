// Starts detached downloads of <url> into <folder> trusting <ca file>, as the
// bridge's workers do, and ends the process <delay> milliseconds later, while
// they start or run.
#include <chrono>
#include <string>
#include <thread>

#include "src/common/util/curl_http.h"

int main(int argc, char** argv) {
  if (argc != 5)
    return 2;
  const std::string url = argv[1];
  const std::string ca_file = argv[2];
  const std::string folder = argv[3];
  for (int i = 0; i < 8; ++i) {
    std::thread([=] {
      curl_http_downloader downloader("worker");
      curl_http_downloader::Options options;
      options.ca_file = ca_file;
      downloader.set_options(options);
      downloader.Download(url, folder + "/file" + std::to_string(i), nullptr);
    }).detach();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(argv[4])));
  return 0;
}
