#ifndef PLATFORM_OS_OS_H_
#define PLATFORM_OS_OS_H_

#include <cstdint>
#include <string>
#include <vector>

// Linux forms of the desktop services the helper and the updater use.
namespace os {

// The user's home folder: $HOME, else the password database's entry.
std::string HomeDir();

// XDG base folders, without a trailing "/". An unset, empty or relative
// variable gives the default, as the XDG base-directory rules say.
std::string DataHome();   // $XDG_DATA_HOME, default ~/.local/share
std::string CacheHome();  // $XDG_CACHE_HOME, default ~/.cache
std::string StateHome();  // $XDG_STATE_HOME, default ~/.local/state

// The user's private temporary folder, "quorvat-<uid>" under $TMPDIR (when
// absolute) or /tmp: the same folder on every start. It is made with mode
// 0700 when missing; an existing one is used only when it is a real folder
// (not a link), owned by the user and closed to everyone else. Empty when no
// such folder can be had; `error` (optional) then says why.
std::string PrivateTempDir(std::string* error = nullptr);

// The folder of the loaded module (shared object or executable) that holds
// this code, without a trailing "/"; empty when it cannot be found.
std::string ModuleDir();
// The folder of the running process's executable, without a trailing "/".
std::string ExecutableDir();

// One network interface as the machine-id rule sees it. An empty name is an
// interface that has an address but no name.
struct NetInterface {
  std::string name;
  std::vector<uint8_t> address;
  // Backed by a device (a network card), unlike virtual interfaces such as
  // bridges, veth pairs and traffic-shaping devices, whose addresses may
  // change at every boot.
  bool device = false;
};

// The machine-id rule over interfaces in interface order: interfaces without
// an address, or with an all-zero one, are skipped; every other address is
// appended as lowercase hex without separators, and the first interface that
// has a name ends the walk. `ending_name` (optional) receives that name.
// The rule runs over the interfaces backed by a device first, and over all
// of them only when those give no id.
std::string MachineIdFrom(const std::vector<NetInterface>& interfaces,
                          std::string* ending_name = nullptr);
// The interfaces of hardware type Ethernet in interface-index order
// (loopback excluded by its type).
std::vector<NetInterface> EthernetInterfaces();
// MachineIdFrom(EthernetInterfaces()): the address of the first Ethernet
// interface backed by a device, e.g. "02fc00000001"; empty without any
// Ethernet interface.
std::string MachineId(std::string* interface_name = nullptr);

// "major.minor.patch" from the leading numbers of an os-release VERSION_ID,
// or, when the text has none, of the kernel release ("12" -> "12.0.0",
// "6.1.0-13-amd64" -> "6.1.0").
std::string OsVersionFrom(const std::string& os_release_text, const std::string& kernel_release);
// OsVersionFrom(/etc/os-release or /usr/lib/os-release, uname's release).
std::string OsVersion();

struct ScreenSize {
  int width = 0;
  int height = 0;
};
// One monitor of an X screen (a RandR monitor: the part of the screen that
// one display, or a set of tiled ones, shows).
struct Monitor {
  int width = 0;
  int height = 0;
  bool primary = false;
};
// The main screen among the monitors in the server's order: the primary one,
// else the first; monitors without an area do not count. The whole screen
// when there is none.
ScreenSize MainMonitorOf(const std::vector<Monitor>& monitors, ScreenSize whole_screen);
// The size in pixels of the main monitor of the X display's default screen
// (MainMonitorOf its RandR monitors), the whole screen when the server has
// no monitors to tell; 0 x 0 without a display.
ScreenSize PrimaryScreenSize();

}  // namespace os

#endif  // PLATFORM_OS_OS_H_
