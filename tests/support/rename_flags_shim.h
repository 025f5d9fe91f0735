#ifndef TESTS_SUPPORT_RENAME_FLAGS_SHIM_H_
#define TESTS_SUPPORT_RENAME_FLAGS_SHIM_H_

namespace test_support {

// While on, renameat2 with any flag answers EINVAL, as on file systems
// without them (NFS, many FUSE systems). The program's own renameat2 takes
// the C library's place for every call its code makes.
void SetRenameFlagsUnsupported(bool unsupported);
// renameat2 calls with flags since the start.
int RenameCallsWithFlags();

}  // namespace test_support

#endif  // TESTS_SUPPORT_RENAME_FLAGS_SHIM_H_
