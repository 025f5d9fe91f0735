#ifndef PLATFORM_ZIP_ZIP_H_
#define PLATFORM_ZIP_ZIP_H_

#include <cstdint>
#include <string>

namespace zip {

// The default bound on what one archive may unpack to: well above any update
// or homework package, far below what would fill a disk.
constexpr uint64_t kDefaultMaxUnpackedBytes = uint64_t{2} << 30;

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
// before a failure stay, except when the data found no room: more than
// `max_unpacked_bytes` in all, or a write refused (disk full, quota, I/O
// error) stops the unpack and removes every file and folder it made, `folder`
// and the parents made for it included.
//
// True when every entry was unpacked; otherwise false, with a short reason in
// `error` when given.
bool UnzipToFolder(const std::string& archive,
                   const std::string& folder,
                   std::string* error = nullptr,
                   uint64_t max_unpacked_bytes = kDefaultMaxUnpackedBytes);

}  // namespace zip

#endif  // PLATFORM_ZIP_ZIP_H_
