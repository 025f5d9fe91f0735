/*
 * Writes a text report about a process from its /proc entries. The report is gathered in memory
 * and written to the dump file at the end. The status entry decides whether there is anything to
 * report on; other entries that cannot be read just leave their part empty.
 */
#include <dirent.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/webhost/webhost_functions.h"

namespace {

std::string ReadProcFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::string();
  std::ostringstream text;
  // Files under /proc show a size of 0, so the text is read up to the end of the stream, not by
  // size.
  text << in.rdbuf();
  return text.str();
}

std::string TrimNewline(std::string text) {
  while (!text.empty() && text.back() == '\n')
    text.pop_back();
  return text;
}

std::vector<std::string> ThreadIds(const std::string& proc) {
  std::vector<std::string> ids;
  DIR* dir = opendir((proc + "/task").c_str());
  if (!dir)
    return ids;
  while (dirent* entry = readdir(dir)) {
    // Skips "." and ".."; the remaining entries are named by thread id.
    if (entry->d_name[0] != '.')
      ids.push_back(entry->d_name);
  }
  closedir(dir);
  return ids;
}

std::string CommandLine(const std::string& proc) {
  std::string cmdline = ReadProcFile(proc + "/cmdline");
  for (char& c : cmdline) {
    // The kernel separates arguments with NULs, so "a\0b\0" becomes "a b ".
    if (c == '\0')
      c = ' ';
  }
  return TrimNewline(cmdline);
}

void WriteSection(std::ostream& out, const char* title, const std::string& body) {
  out << "== " << title << " ==\n" << TrimNewline(body) << "\n\n";
}

}  // namespace

bool WebHost_RenderDump(int pid, const char* dump_path) {
  if (pid <= 0 || !dump_path || !*dump_path)
    return false;
  const std::string proc = "/proc/" + std::to_string(pid);
  const std::string status = ReadProcFile(proc + "/status");
  // Stops before the dump file is opened, so a process that cannot be read leaves an existing file
  // untouched.
  if (status.empty())
    return false;
  std::ostringstream report;
  report << "Renderer process report\npid: " << pid << "\ntime: " << std::time(nullptr)
         << "\ncommand: " << CommandLine(proc) << "\n\n";
  WriteSection(report, "status", status);
  WriteSection(report, "limits", ReadProcFile(proc + "/limits"));
  std::ostringstream threads;
  for (const std::string& tid : ThreadIds(proc)) {
    const std::string task = proc + "/task/" + tid;
    // comm and stat end in a newline, which is trimmed to keep each thread on one line.
    threads << tid << " " << TrimNewline(ReadProcFile(task + "/comm"))
            << " wchan=" << ReadProcFile(task + "/wchan")
            << " stat=" << TrimNewline(ReadProcFile(task + "/stat")) << "\n";
  }
  WriteSection(report, "threads", threads.str());
  WriteSection(report, "maps", ReadProcFile(proc + "/maps"));
  std::ofstream out(dump_path, std::ios::binary | std::ios::trunc);
  out << report.str();
  // Closing flushes the stream, so the state returned below also covers late write errors, as well
  // as a failed open.
  out.close();
  return static_cast<bool>(out);
}
