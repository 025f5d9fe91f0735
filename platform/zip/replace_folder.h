#ifndef PLATFORM_ZIP_REPLACE_FOLDER_H_
#define PLATFORM_ZIP_REPLACE_FOLDER_H_

#include <string>

namespace zip {

// Puts the folder `staging` (made beside `target`, on the same file system)
// at `target`, so that `target` holds either what stood there before or the
// whole of `staging`:
// - nothing at `target`: `staging` is renamed there;
// - something there: it is exchanged with `staging` in one step (renameat2's
//   RENAME_EXCHANGE) and then removed.
// A file system without the exchange (EINVAL or ENOSYS: NFS, many FUSE file
// systems, ecryptfs) gets two renames instead: what stands at `target` goes
// to `aside` (whatever was at `aside` is removed first), `staging` goes to
// `target`, and `aside` is removed; when the second rename fails, the first
// is undone. What stood at `target` is not looked at: callers that must not
// replace certain things check before.
//
// True when `staging` stands at `target`. False otherwise, with a short
// reason in `error` when given; `target` then holds what it held before,
// except when undoing the first rename failed too, which `error` says (it is
// then at `aside`).
bool ReplaceFolder(const std::string& staging,
                   const std::string& target,
                   const std::string& aside,
                   std::string* error = nullptr);

}  // namespace zip

#endif  // PLATFORM_ZIP_REPLACE_FOLDER_H_
