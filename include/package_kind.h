#ifndef INCLUDE_PACKAGE_KIND_H_
#define INCLUDE_PACKAGE_KIND_H_

#include <string>
#include <vector>

// How an unpacked package is installed, decided on its listing's paths
// relative to the package folder.
struct PackageKind {
  enum Kind { kReplaceApp, kFullInstall, kMerge };
  Kind kind = kMerge;
  // The package's application bundle folder (kReplaceApp).
  std::string bundle;
  // The one installer (kFullInstall).
  std::string installer;
};

// `listing` holds full paths below `folder`, as _GetFolderFiles gives them.
PackageKind ChoosePackageKind(const std::string& folder,
                              const std::vector<std::string>& listing,
                              const std::string& app_name);

#endif  // INCLUDE_PACKAGE_KIND_H_
