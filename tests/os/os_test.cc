#include "platform/os/os.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/own_xvfb.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

// Last: Xlib's macros clash with the test framework's names.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

using test_support::ScopedEnv;

// Returns what the command writes to standard output. The exit status is not looked at, so a
// command that is missing and one that prints nothing both give an empty text.
std::string RunCommand(const char* command) {
  std::string output;
  FILE* pipe = popen(command, "r");
  if (!pipe)
    return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    output.append(buffer, n);
  pclose(pipe);
  return output;
}

// Addresses are joined in order up to and including the first named interface that has one; empty
// and all-zero addresses are skipped. If an interface marked as a device has a usable address,
// only devices count: with br0, an unnamed device b and the device eth0 with a, the id is b
// followed by a. Otherwise the whole list is used.
TEST(MachineIdRule, ConcatenatesAddressesUpToFirstNamedInterface) {
  const std::vector<uint8_t> a = {0x02, 0xfc, 0x00, 0x00, 0x00, 0x01};
  const std::vector<uint8_t> b = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  const std::vector<uint8_t> zero(6, 0);
  struct Case {
    const char* label;
    // A third value of true marks an interface as a device; left out, it is false.
    std::vector<os::NetInterface> interfaces;
    std::string id;
    // The name of the interface that ended the walk, or empty when no named one did.
    std::string ending_name;
  } cases[] = {
      {"none", {}, "", ""},
      {"one named", {{"eth0", a}}, "02fc00000001", "eth0"},
      {"first named ends the walk", {{"eth0", a}, {"eth1", b}}, "02fc00000001", "eth0"},
      {"unnamed digits go in front", {{"", b}, {"eth0", a}}, "aabbccddeeff02fc00000001", "eth0"},
      {"only unnamed", {{"", a}, {"", b}}, "02fc00000001aabbccddeeff", ""},
      {"no address skipped", {{"eth0", {}}, {"eth1", b}}, "aabbccddeeff", "eth1"},
      {"all-zero skipped", {{"eth0", zero}, {"eth1", a}}, "02fc00000001", "eth1"},
      {"unnamed all-zero skipped", {{"", zero}, {"eth1", a}}, "02fc00000001", "eth1"},
      {"odd length", {{"ib0", {0x01, 0x0a, 0xf0}}}, "010af0", "ib0"},
      {"a device before a virtual one", {{"ifb0", b}, {"eth0", a, true}}, "02fc00000001", "eth0"},
      {"first device in order",
       {{"veth1", b}, {"eth0", a, true}, {"eth1", b, true}},
       "02fc00000001",
       "eth0"},
      {"device unnamed digits go in front",
       {{"br0", a}, {"", b, true}, {"eth0", a, true}},
       "aabbccddeeff02fc00000001",
       "eth0"},
      {"device without an address falls back",
       {{"ifb0", b}, {"eth0", zero, true}},
       "aabbccddeeff",
       "ifb0"},
  };
  for (const Case& c : cases) {
    std::string name;
    EXPECT_EQ(os::MachineIdFrom(c.interfaces, &name), c.id) << c.label;
    EXPECT_EQ(name, c.ending_name) << c.label;
  }
}

TEST(MachineId, MatchesFirstEthernetLinkOfIpLink) {
  // The error output is dropped, so a system without the tool gives an empty text and the test is
  // skipped.
  std::string listing = RunCommand("ip -o link show 2>/dev/null");
  if (listing.empty())
    GTEST_SKIP() << "ip is not available";
  // ip lists links in index order; link/ether marks hardware type Ethernet.
  // The first one backed by a device wins, else the first one.
  std::regex ether("^[0-9]+: ([^:@]+)[:@].*link/ether ([0-9a-f:]{17})");
  std::string expected;
  std::string first;
  std::istringstream lines(listing);
  std::string line;
  std::smatch match;
  // Ends at the first link backed by a device. Until then the first usable address of any kind is
  // kept as the fallback.
  while (expected.empty() && std::getline(lines, line)) {
    if (!std::regex_search(line, match, ether) || match[2] == "00:00:00:00:00:00")
      continue;
    std::string address = match[2];
    address.erase(std::remove(address.begin(), address.end(), ':'), address.end());
    if (first.empty())
      first = address;
    // Linux has this entry for interfaces that belong to a device, and virtual ones such as
    // bridges lack it.
    if (access(("/sys/class/net/" + match[1].str() + "/device").c_str(), F_OK) == 0)
      expected = address;
  }
  if (expected.empty())
    expected = first;
  std::string name;
  std::string id = os::MachineId(&name);
  EXPECT_EQ(id, expected);
  if (!expected.empty()) {
    EXPECT_NE(listing.find(": " + name + ":"), std::string::npos) << name;
    // Six bytes make twelve lower-case hex digits, with the colons gone.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{12}"))) << id;
  }
}

TEST(OsVersion, ParsesVersionIdOrFallsBackToKernel) {
  struct Case {
    const char* os_release;
    const char* kernel;
    const char* version;
  } cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n", "6.1.0-13-amd64", "12.0.0"},
      {"VERSION_ID=22.04\n", "5.15.0", "22.4.0"},
      {"VERSION_ID='3.18.4'\n", "", "3.18.4"},
      {"VERSION_ID=\"1.2.3.4\"\n", "", "1.2.3"},
      {"PRETTY_NAME=\"Debian GNU/Linux trixie/sid\"\n", "6.5.0-1-amd64", "6.5.0"},
      {"VERSION_ID=\"rolling\"\n", "6.7.2-arch1-1", "6.7.2"},
      {"", "4.19", "4.19.0"},
      {"", "", "0.0.0"},
      {"XVERSION_ID=9\nVERSION_ID=11\n", "", "11.0.0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(os::OsVersionFrom(c.os_release, c.kernel), c.version) << c.os_release;
}

TEST(OsVersion, ThisMachineGivesThreeNumbers) {
  EXPECT_TRUE(std::regex_match(os::OsVersion(), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")));
}

TEST(XdgDirs, VariableOrDefaultBelowHome) {
  // A fixed home makes the default folders predictable on any machine.
  ScopedEnv home("HOME", "/home/tester");
  struct Case {
    const char* variable;
    std::string (*query)();
    // Null removes the variable. An empty or relative value must count as not set, as the XDG
    // rules ask for absolute paths.
    const char* value;
    std::string expected;
  } cases[] = {
      {"XDG_DATA_HOME", os::DataHome, "/data/here", "/data/here"},
      {"XDG_DATA_HOME", os::DataHome, nullptr, "/home/tester/.local/share"},
      {"XDG_DATA_HOME", os::DataHome, "", "/home/tester/.local/share"},
      {"XDG_DATA_HOME", os::DataHome, "relative/data", "/home/tester/.local/share"},
      {"XDG_CACHE_HOME", os::CacheHome, "/c", "/c"},
      {"XDG_CACHE_HOME", os::CacheHome, nullptr, "/home/tester/.cache"},
      {"XDG_STATE_HOME", os::StateHome, "/s", "/s"},
      {"XDG_STATE_HOME", os::StateHome, nullptr, "/home/tester/.local/state"},
  };
  for (const Case& c : cases) {
    ScopedEnv variable(c.variable, c.value);
    EXPECT_EQ(c.query(), c.expected) << c.variable << "=" << (c.value ? c.value : "(unset)");
  }
}

// With both variables removed the home can only come from the user's account entry. The value
// differs between machines, so only its form is checked, and that the data folder is built on it.
TEST(XdgDirs, HomeFromPasswordDatabaseWithoutHomeVariable) {
  ScopedEnv home("HOME", nullptr);
  ScopedEnv data("XDG_DATA_HOME", nullptr);
  std::string dir = os::HomeDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir[0], '/');
  EXPECT_EQ(os::DataHome(), dir + "/.local/share");
}

TEST(ModuleDir, IsTheFolderOfTheModuleNotOfTheProgram) {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  // Must be checked before the cast, which would turn the -1 of a failure into a huge length.
  // `readlink` adds no closing zero, so the count is what ends the text.
  ASSERT_GT(n, 0);
  std::string program(exe, static_cast<size_t>(n));
  std::string program_dir = program.substr(0, program.rfind('/'));
  EXPECT_EQ(os::ExecutableDir(), program_dir);
  EXPECT_EQ(os::ModuleDir(), program_dir);

  // Resolves all symbols at once, so a module that lacks one fails here with the loader's message
  // and not later in the probe.
  void* module = dlopen(OS_PROBE_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto probe = reinterpret_cast<const char* (*)()>(dlsym(module, "ProbeModuleDir"));
  ASSERT_NE(probe, nullptr);
  std::string module_path = OS_PROBE_MODULE;
  EXPECT_EQ(probe(), module_path.substr(0, module_path.rfind('/')));
  // Guards the test itself: were the module built into the program's folder, the check above could
  // not tell the two answers apart.
  EXPECT_NE(std::string(probe()), program_dir);
  // Comes last, because the probe is code of the module and cannot be called once it is unloaded.
  dlclose(module);
}

// Without a display the size is 0 by 0, which callers can tell from a real screen.
TEST(ScreenSize, ZeroWithoutDisplay) {
  ScopedEnv display("DISPLAY", nullptr);
  os::ScreenSize size = os::PrimaryScreenSize();
  EXPECT_EQ(size.width, 0);
  EXPECT_EQ(size.height, 0);
}

TEST(ScreenSize, DefaultScreenOfTheDisplay) {
  if (!getenv("DISPLAY"))
    GTEST_SKIP() << "no X display";
  os::ScreenSize size = os::PrimaryScreenSize();
  EXPECT_GT(size.width, 0);
  EXPECT_GT(size.height, 0);
}

struct MonitorSpec {
  const char* name;
  int x;
  int width;
  int height;
  bool primary;
};

void SetMonitors(Display* display, const std::vector<MonitorSpec>& specs) {
  XRRMonitorInfo* monitor = XRRAllocateMonitor(display, 0);
  for (const MonitorSpec& spec : specs) {
    monitor->name = XInternAtom(display, spec.name, False);
    monitor->primary = spec.primary;
    monitor->x = spec.x;
    monitor->y = 0;
    monitor->width = spec.width;
    monitor->height = spec.height;
    monitor->mwidth = spec.width / 4;
    monitor->mheight = spec.height / 4;
    XRRSetMonitor(display, DefaultRootWindow(display), monitor);
  }
  XFree(monitor);
  XSync(display, False);
}

void DeleteMonitors(Display* display, const std::vector<MonitorSpec>& specs) {
  for (const MonitorSpec& spec : specs)
    XRRDeleteMonitor(display, DefaultRootWindow(display), XInternAtom(display, spec.name, False));
  XSync(display, False);
}

// One X screen of 3840x1080 shown by the monitors of each case.
TEST(ScreenSize, MainMonitorOfTheScreen) {
  test_support::OwnXvfb server(3840, 1080);
  ASSERT_FALSE(server.display().empty());
  ScopedEnv display_name("DISPLAY", server.display().c_str());
  Display* display = XOpenDisplay(server.display().c_str());
  ASSERT_NE(display, nullptr);
  const struct {
    const char* label;
    std::vector<MonitorSpec> monitors;
    int width;
    int height;
  } kCases[] = {
      {"no monitors set: the server's own, the whole screen", {}, 3840, 1080},
      {"the first primary",
       {{"LEFT", 0, 1920, 1080, true}, {"RIGHT", 1920, 1920, 1080, false}},
       1920,
       1080},
      {"the second primary",
       {{"LEFT", 0, 1920, 1080, false}, {"RIGHT", 1920, 1280, 1024, true}},
       1280,
       1024},
      {"none primary: the first",
       {{"LEFT", 0, 1600, 900, false}, {"RIGHT", 1600, 1920, 1080, false}},
       1600,
       900},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    SetMonitors(display, c.monitors);
    const os::ScreenSize size = os::PrimaryScreenSize();
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    DeleteMonitors(display, c.monitors);
  }
  XCloseDisplay(display);
}

TEST(PrivateTempDir, MadePrivateOnceAndKeptAcrossCalls) {
  test_support::TempDir base;
  // A new, empty base folder ensures that the first call has to make the folder itself.
  ScopedEnv tmpdir("TMPDIR", base.path().c_str());
  // The mask also removes the owner's write permission, so a folder made with 0700 would end up as
  // 0500. The check for exactly 0700 below therefore requires the mode to be set regardless of the
  // mask. The mask belongs to the whole process and is restored right after the call.
  const mode_t old_mask = umask(0077 | 0200);
  const std::string path = os::PrivateTempDir();
  umask(old_mask);
  ASSERT_EQ(path, base.Path("quorvat-" + std::to_string(getuid())));
  struct stat info;
  // Does not follow links, so a link to a folder would not pass as a folder.
  ASSERT_EQ(lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // The file shows that the second call reuses the folder and does not empty or replace it.
  test_support::WriteFile(path + "/kept", "x");
  EXPECT_EQ(os::PrivateTempDir(), path);
  EXPECT_TRUE(test_support::Exists(path + "/kept"));
}

TEST(PrivateTempDir, RefusesWhatSomeoneElseLeftInItsPlace) {
  struct Case {
    const char* label;
    // Puts something unsuitable at the path where the private folder is expected. The second path
    // is an existing private folder, so the link case is refused for being a link and not for what
    // it leads to.
    void (*plant)(const std::string& path, const std::string& elsewhere);
  } cases[] = {
      {"link to a folder",
       [](const std::string& path, const std::string& elsewhere) {
         symlink(elsewhere.c_str(), path.c_str());
       }},
      {"dangling link", [](const std::string& path,
                           const std::string&) { symlink("/nonexistent-quorvat", path.c_str()); }},
      {"plain file",
       [](const std::string& path, const std::string&) { test_support::WriteFile(path, "x"); }},
      {"folder open to others",
       [](const std::string& path, const std::string&) {
         mkdir(path.c_str(), 0700);
         // Set separately because the process mask may take bits away from the mode given to
         // `mkdir`.
         chmod(path.c_str(), 0755);
       }},
      {"folder of another user",
       [](const std::string& path, const std::string&) {
         mkdir(path.c_str(), 0700);
         // Root can give the folder away to user 65534. An ordinary user may not hand it to root,
         // so the call fails and the folder is opened to everyone instead, which must be refused
         // as well.
         if (chown(path.c_str(), getuid() == 0 ? 65534 : 0, getgid()) != 0)
           chmod(path.c_str(), 0777);
       }},
  };
  for (const Case& c : cases) {
    // A new base for each case, so nothing planted earlier is still in the way.
    test_support::TempDir base;
    const std::string elsewhere = base.Path("elsewhere");
    mkdir(elsewhere.c_str(), 0700);
    const std::string path = base.Path("quorvat-" + std::to_string(getuid()));
    // Has to happen before the call below, which would otherwise make the folder itself and
    // succeed.
    c.plant(path, elsewhere);
    ScopedEnv tmpdir("TMPDIR", base.path().c_str());
    std::string error;
    EXPECT_EQ(os::PrivateTempDir(&error), "") << c.label;
    // The message must name the path, so that a user can find what stands in the way.
    EXPECT_NE(error.find(path), std::string::npos) << c.label << ": " << error;
  }
}

}  // namespace
