/*
 * Parses, edits and rebuilds command lines, and holds the one shared by the process. Parsing sorts
 * words into program, switches and arguments; GetArgv writes them back in a normal form, with
 * wrappers first and switches ahead of arguments. The shared instance is created on first use and
 * filled in place, its pointer being fetched under a mutex.
 */
#include "include/cef_command_line.h"

#include <mutex>
#include <sstream>
#include <string>

namespace {

// Splits "--name=value", "--name", "-name" into name and value; false for an
// argument that is no switch.
bool ParseSwitch(const std::string& arg, std::string* name, std::string* value) {
  // A lone "-" counts as an argument. "--" and "--=x" get past the prefix test but have an empty
  // name, so they are refused at the end.
  size_t start = 0;
  if (arg.compare(0, 2, "--") == 0)
    start = 2;
  else if (arg.size() > 1 && arg[0] == '-')
    start = 1;
  else
    return false;
  // The first '=' ends the name: "--a=b=c" gives "a" and "b=c". "--a=" and "--a" both give an
  // empty value.
  const size_t equals = arg.find('=', start);
  *name = arg.substr(start, equals == std::string::npos ? std::string::npos : equals - start);
  *value = equals == std::string::npos ? std::string() : arg.substr(equals + 1);
  return !name->empty();
}

// Switches live twice: switches_ for lookup by name and switch_order_ for output order. Both must
// hold the same names, so additions go through SetSwitch and Reset clears the two together.
class CommandLineImpl : public CefCommandLine {
 public:
  bool IsValid() override { return true; }
  bool IsReadOnly() override { return false; }
  CefRefPtr<CefCommandLine> Copy() override {
    CefRefPtr<CommandLineImpl> copy = new CommandLineImpl();
    copy->program_ = program_;
    copy->switches_ = switches_;
    copy->switch_order_ = switch_order_;
    copy->arguments_ = arguments_;
    copy->wrappers_ = wrappers_;
    return copy.get();
  }

  // Replaces everything, wrappers included. The first word is the program even if it looks like a
  // switch. Switches are recognised after plain arguments too, until "--": {"app", "x", "--a=1",
  // "--", "--b"} gives switch a=1 and arguments "x" and "--b".
  void InitFromArgv(int argc, const char* const* argv) override {
    Reset();
    if (argc < 1 || !argv)
      return;
    program_ = argv[0] ? argv[0] : "";
    bool switches_done = false;
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i] ? argv[i] : "";
      std::string name, value;
      if (!switches_done && arg == "--")
        switches_done = true;
      else if (!switches_done && ParseSwitch(arg, &name, &value))
        SetSwitch(name, value);
      else
        arguments_.push_back(arg);
    }
  }

  // Splits on whitespace alone; quotes are ordinary characters. Blank text gives argc 0 and leaves
  // the object reset.
  void InitFromString(const CefString& command_line) override {
    std::istringstream in(command_line.ToString());
    std::vector<std::string> words;
    for (std::string word; in >> word;)
      words.push_back(word);
    // Holds pointers into words, so words must be complete before this is filled and must outlive
    // the call.
    std::vector<const char*> argv;
    for (const std::string& word : words)
      argv.push_back(word.c_str());
    InitFromArgv(static_cast<int>(argv.size()), argv.data());
  }

  void Reset() override {
    program_.clear();
    switches_.clear();
    switch_order_.clear();
    arguments_.clear();
    wrappers_.clear();
  }

  void GetArgv(std::vector<CefString>& argv) override {
    argv.clear();
    for (const std::string& wrapper : wrappers_)
      argv.emplace_back(wrapper);
    argv.emplace_back(program_);
    for (const std::string& name : switch_order_) {
      // Each ordered name has an entry in switches_, so this lookup does not insert.
      const std::string& value = switches_[name];
      argv.emplace_back(value.empty() ? "--" + name : "--" + name + "=" + value);
    }
    // InitFromArgv stops looking for switches at this marker, so an argument such as "-x" stays an
    // argument when the result is parsed again.
    if (!arguments_.empty() && !switch_order_.empty())
      argv.emplace_back("--");
    for (const std::string& arg : arguments_)
      argv.emplace_back(arg);
  }

  CefString GetCommandLineString() override {
    std::vector<CefString> argv;
    GetArgv(argv);
    std::string out;
    for (const CefString& arg : argv)
      out += (out.empty() ? "" : " ") + arg.ToString();
    return out;
  }

  CefString GetProgram() override { return program_; }
  void SetProgram(const CefString& program) override { program_ = program.ToString(); }
  bool HasSwitches() override { return !switches_.empty(); }
  bool HasSwitch(const CefString& name) override { return switches_.count(name.ToString()) != 0; }
  // An absent switch and one without a value both give an empty string; HasSwitch tells them
  // apart.
  CefString GetSwitchValue(const CefString& name) override {
    auto it = switches_.find(name.ToString());
    return it == switches_.end() ? CefString() : CefString(it->second);
  }
  void GetSwitches(SwitchMap& switches) override {
    switches.clear();
    for (const auto& entry : switches_)
      switches[entry.first] = entry.second;
  }
  void AppendSwitch(const CefString& name) override { SetSwitch(name.ToString(), std::string()); }
  void AppendSwitchWithValue(const CefString& name, const CefString& value) override {
    SetSwitch(name.ToString(), value.ToString());
  }
  bool HasArguments() override { return !arguments_.empty(); }
  void GetArguments(ArgumentList& arguments) override {
    arguments.assign(arguments_.begin(), arguments_.end());
  }
  void AppendArgument(const CefString& argument) override {
    arguments_.push_back(argument.ToString());
  }
  // The words go in front as one block, so the latest wrapper is outermost: "b" and then "a -v"
  // gives a -v b.
  void PrependWrapper(const CefString& wrapper) override {
    std::istringstream in(wrapper.ToString());
    std::vector<std::string> words;
    for (std::string word; in >> word;)
      words.push_back(word);
    wrappers_.insert(wrappers_.begin(), words.begin(), words.end());
  }

 private:
  // A repeated switch keeps its first position and its last value.
  void SetSwitch(const std::string& name, const std::string& value) {
    if (switches_.count(name) == 0)
      switch_order_.push_back(name);
    switches_[name] = value;
  }

  std::string program_;
  std::map<std::string, std::string> switches_;
  std::vector<std::string> switch_order_;
  std::vector<std::string> arguments_;
  std::vector<std::string> wrappers_;
  IMPLEMENT_REFCOUNTING(CommandLineImpl);
};

std::mutex& GlobalMutex() {
  static std::mutex mutex;
  return mutex;
}

// Allocated once and not deleted, so it stays usable while static objects are destroyed at exit.
// Use the reference with GlobalMutex held.
CefRefPtr<CefCommandLine>& GlobalCommandLine() {
  static auto* command_line = new CefRefPtr<CefCommandLine>(new CommandLineImpl());
  return *command_line;
}

}  // namespace

namespace cef_internal {

void SetGlobalCommandLine(int argc, const char* const* argv) {
  std::lock_guard<std::mutex> lock(GlobalMutex());
  // Refills the existing object, so pointers handed out earlier see the new contents.
  GlobalCommandLine()->InitFromArgv(argc, argv);
}

}  // namespace cef_internal

CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() {
  return new CommandLineImpl();
}

CefRefPtr<CefCommandLine> CefCommandLine::GetGlobalCommandLine() {
  std::lock_guard<std::mutex> lock(GlobalMutex());
  return GlobalCommandLine();
}
