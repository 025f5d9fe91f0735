#ifndef INCLUDE_REPLACE_BUNDLE_H_
#define INCLUDE_REPLACE_BUNDLE_H_

#include <string>

// Puts a copy of the folder `bundle` in place of `target` in one step: the
// copy is made beside the target and exchanged with it, so `target` always
// holds either the old bundle or the whole new one. False, with the old
// bundle in place, on failure.
bool ReplaceBundle(const std::string& bundle, const std::string& target);

#endif  // INCLUDE_REPLACE_BUNDLE_H_
