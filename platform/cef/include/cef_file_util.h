#ifndef INCLUDE_CEF_FILE_UTIL_H_
#define INCLUDE_CEF_FILE_UTIL_H_

#include "include/cef_base.h"

// Creates the folder and any missing parents; true if it exists afterwards.
bool CefCreateDirectory(const CefString& full_path);
bool CefDirectoryExists(const CefString& path);
// Deletes a file or folder (with its content only when recursive). True when
// the path is gone afterwards, including when it never existed.
bool CefDeleteFile(const CefString& path, bool recursive);

#endif  // INCLUDE_CEF_FILE_UTIL_H_
