/*
 * Derives an id from the link-layer addresses the kernel reports. Enumeration and the sysfs lookup
 * happen in EthernetInterfaces, so MachineIdFrom depends on nothing but the list it is given. The
 * order of that list decides the id, which is why it is sorted before the rule walks it.
 */
#include "platform/os/os.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if_arp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace os {
namespace {

bool AllZero(const std::vector<uint8_t>& address) {
  return std::all_of(address.begin(), address.end(), [](uint8_t b) { return b == 0; });
}

void AppendHex(const std::vector<uint8_t>& address, std::string* text) {
  static const char kHex[] = "0123456789abcdef";
  for (uint8_t b : address) {
    text->push_back(kHex[b >> 4]);
    text->push_back(kHex[b & 0x0f]);
  }
}

std::string RuleOver(const std::vector<NetInterface>& interfaces,
                     bool devices_only,
                     std::string* ending_name) {
  std::string id;
  for (const NetInterface& interface : interfaces) {
    if ((devices_only && !interface.device) || interface.address.empty() ||
        AllZero(interface.address))
      continue;
    // An unnamed interface adds its digits and the walk goes on: unnamed 02:00:00:00:00:01 before
    // named 02:00:00:00:00:02 gives "020000000001020000000002".
    AppendHex(interface.address, &id);
    if (!interface.name.empty()) {
      if (ending_name)
        *ending_name = interface.name;
      break;
    }
  }
  return id;
}

bool HasDevice(const std::string& name) {
  return !name.empty() && access(("/sys/class/net/" + name + "/device").c_str(), F_OK) == 0;
}

}  // namespace

std::string MachineIdFrom(const std::vector<NetInterface>& interfaces, std::string* ending_name) {
  // An empty id means this pass appended nothing and so never wrote ending_name; the second pass
  // starts clean.
  const std::string id = RuleOver(interfaces, true, ending_name);
  return id.empty() ? RuleOver(interfaces, false, ending_name) : id;
}

std::vector<NetInterface> EthernetInterfaces() {
  std::vector<std::pair<int, NetInterface>> indexed;
  struct ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0)
    return {};
  for (struct ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // getifaddrs lists an interface once per address, and ifa_addr may be null; the AF_PACKET
    // entry is the one with the hardware address.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET)
      continue;
    const auto* link = reinterpret_cast<const struct sockaddr_ll*>(entry->ifa_addr);
    if (link->sll_hatype != ARPHRD_ETHER)
      continue;
    size_t length = std::min<size_t>(link->sll_halen, sizeof(link->sll_addr));
    NetInterface interface;
    interface.name = entry->ifa_name ? entry->ifa_name : "";
    interface.address.assign(link->sll_addr, link->sll_addr + length);
    interface.device = HasDevice(interface.name);
    indexed.emplace_back(link->sll_ifindex, std::move(interface));
  }
  // Names and addresses were copied above, since the entries die here.
  freeifaddrs(list);
  // getifaddrs promises no order, so the index decides.
  std::stable_sort(indexed.begin(), indexed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<NetInterface> interfaces;
  for (auto& entry : indexed)
    interfaces.push_back(std::move(entry.second));
  return interfaces;
}

std::string MachineId(std::string* interface_name) {
  return MachineIdFrom(EthernetInterfaces(), interface_name);
}

}  // namespace os
