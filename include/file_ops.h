#ifndef INCLUDE_FILE_OPS_H_
#define INCLUDE_FILE_OPS_H_

#include <string>
#include <vector>

bool _PathFileExists(const std::string& path);
// Removes the file or folder (with its contents) when it exists.
void _DeleteFile(const std::string& path);
// Empties the folder: -1 for "", "/" or more than 1000 entries below it (or
// when removing fails), 0 otherwise. `flag` has no effect.
int _DeleteDir(const std::string& path, bool flag);
// Empties the updater's own package folder as _DeleteDir does, whatever the
// number of entries: a package of any size must not block the next install.
int _EmptyPackageDir(const std::string& path);
// Appends the full path of every entry below `folder` (symbolic links not
// followed), sorted by name within each folder, each folder before its
// contents; returns the list's size. `flag` has no effect.
int _GetFolderFiles(const std::string& folder, std::vector<std::string>& list, bool flag);

// Copies each relative path from `from` to `to`: files replace their target
// in one step (a copy under a temporary name renamed over it, mode kept),
// folders are created, missing sources are skipped. `record` gets the files
// copied. -1 without a record list or at the first failure.
int _copy_files(const std::string& from,
                const std::string& to,
                const std::vector<std::string>& relative,
                std::vector<std::string>* record);
// Copies the files of `source` over `target` after backing up into `backup`
// what they replace. A failed merge is rolled back: replaced files get their
// old content again and files the merge added are removed. A merge that was
// cut short (the process killed) is rolled back by the next merge, from the
// journal beside the backup folder. 0 or -1.
int _MergeDir(const std::string& source, const std::string& target, const std::string& backup);
// Rolls back a merge into `target` that was cut short, when the journal
// beside `backup` names one. A journal that names another target, or a path
// that is absolute or leaves the target with "..", is not acted on and is
// dropped like an unreadable one. False when the rollback could not be
// completed (the journal then stays).
bool RestoreInterruptedMerge(const std::string& backup, const std::string& target);

int _UnZipFile(const std::string& zip, const std::string& folder);

// Opens `file` with the named program, or with the desktop's opener when
// `app` is empty; started without a shell. -1 when it cannot be started or
// exits with a failure at once, and for an empty file name.
int _OpenFileWithApp(const std::string& file, const std::string& app);

// Part of the name of the temporary file that CopyFileReplacing renames.
inline constexpr char kTemporaryMark[] = ".qvtmp-";

// One file copy as _copy_files makes it; tests put failures in its place.
using FileCopier = bool (*)(const std::string& from, const std::string& to);
bool CopyFileReplacing(const std::string& from, const std::string& to);
// nullptr restores CopyFileReplacing.
void SetFileCopierForTesting(FileCopier copier);

#endif  // INCLUDE_FILE_OPS_H_
