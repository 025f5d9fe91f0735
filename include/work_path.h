#ifndef INCLUDE_WORK_PATH_H_
#define INCLUDE_WORK_PATH_H_

#include <string>

// The updater's own bundle: the folder "X.app" of X.app/Contents/MacOS/<exe>,
// or the executable's folder when it lives outside such a bundle.
std::string _get_main_path();
// The folder that holds the bundle, with a trailing "/"; computed once.
std::string _GetWorkPath();
// Creates the folder with all missing parents; true when it exists after.
bool _MakeSurePathExists(const std::string& path);
// Work folder + "dumps", created.
std::string getCachePath();

// The rules above on given paths.
std::string BundlePathOfExecutable(const std::string& executable);
std::string WorkPathOfBundle(const std::string& bundle);

#endif  // INCLUDE_WORK_PATH_H_
