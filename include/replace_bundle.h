#ifndef INCLUDE_REPLACE_BUNDLE_H_
#define INCLUDE_REPLACE_BUNDLE_H_

#include <string>

// Puts a copy of the folder `bundle` in place of `target` in one step: the
// copy is made beside the target and exchanged with it, so `target` always
// holds either the old bundle or the whole new one. False, with the old
// bundle in place, on failure. Where the file system cannot exchange, the old
// bundle is renamed aside first; should even putting it back fail (logged),
// it stays at `target` + ".old" and the next replacement puts it back first.
bool ReplaceBundle(const std::string& bundle, const std::string& target);

#endif  // INCLUDE_REPLACE_BUNDLE_H_
