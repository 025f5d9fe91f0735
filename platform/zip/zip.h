#ifndef PLATFORM_ZIP_ZIP_H_
#define PLATFORM_ZIP_ZIP_H_

#include <string>

namespace zip {

// Unpacks every entry of the zip archive at `archive` below `folder`,
// creating `folder` and the sub-folders the entries need and replacing
// existing files of the same names (each file is written under a temporary
// name and renamed into place, so a failed entry never leaves a half file).
// Archives made on Unix keep their permission bits (masked to 0777, so
// setuid, setgid and sticky bits are never restored); entries keep their
// stored dates.
//
// Refused, ending the unpack as a failure: entries whose names are
// absolute or contain a ".." segment, symbolic links and other special
// files, encrypted entries, and paths that would pass through a symbolic
// link already in the folder. Nothing is ever written outside `folder`.
// A CRC error or a truncated archive is a failure too. Entries unpacked
// before a failure stay.
//
// True when every entry was unpacked; otherwise false, with a short reason in
// `error` when given.
bool UnzipToFolder(const std::string& archive,
                   const std::string& folder,
                   std::string* error = nullptr);

}  // namespace zip

#endif  // PLATFORM_ZIP_ZIP_H_
