/*
 * Decides from a listing of paths how an update is to be installed. A real folder whose path ends
 * in `app_name` wins, a lone installer comes second, and in other cases, such as two installers
 * without a bundle, `kind` keeps its defaults.
 */
#include "include/package_kind.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsInstaller(const std::string& rel) {
  for (const char* ext : {".dmg", ".pkg", ".mpkg"}) {
    if (rel.find(ext) != std::string::npos)
      return true;
  }
  return false;
}

}  // namespace

PackageKind ChoosePackageKind(const std::string& folder,
                              const std::vector<std::string>& listing,
                              const std::string& app_name) {
  std::vector<std::string> installers;
  std::string bundle;
  for (const std::string& entry : listing) {
    // Only the part below `folder` is searched, so names in the folder's own path cannot match.
    std::string rel = fs::path(entry).lexically_relative(folder).string();
    if (IsInstaller(rel)) {
      installers.push_back(entry);
      continue;
    }
    // With "Foo.app", the entry "Foo.app/Contents/Info.plist" is cut back to "Foo.app".
    size_t at = rel.find(app_name);
    if (app_name.empty() || at == std::string::npos)
      continue;
    // A bundle is a folder; the entry may be a file deep inside it.
    fs::path candidate = fs::path(folder) / rel.substr(0, at + app_name.size());
    std::error_code ec;
    // The link itself is looked at, so a symlink to a folder is no bundle.
    if (fs::is_directory(fs::symlink_status(candidate, ec)))
      bundle = candidate.string();
  }
  PackageKind kind;
  if (!bundle.empty()) {
    kind.kind = PackageKind::kReplaceApp;
    kind.bundle = bundle;
  } else if (installers.size() == 1) {
    kind.kind = PackageKind::kFullInstall;
    kind.installer = installers.front();
  }
  return kind;
}
