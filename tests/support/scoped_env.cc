/*
 * Changes a variable in the process-wide environment and restores it on destruction, keeping only
 * the name's pointer, so the name must outlive the object.
 */
#include "tests/support/scoped_env.h"

#include <stdlib.h>

namespace test_support {

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // Copied, since setenv may invalidate getenv's pointer. An empty old_ means the variable was
  // unset, not blank.
  if (const char* old = getenv(name))
    old_ = old;
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    setenv(name_, old_->c_str(), 1);
  else
    unsetenv(name_);
}

}  // namespace test_support
