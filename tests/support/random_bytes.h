#ifndef TESTS_SUPPORT_RANDOM_BYTES_H_
#define TESTS_SUPPORT_RANDOM_BYTES_H_

#include <cstddef>
#include <string>

namespace test_support {

// `size` pseudo-random bytes, the same for the same seed. Unlike a run of one
// byte, they tell apart a digest or copy that skips, repeats or reorders a
// piece of the data.
std::string RandomBytes(size_t size, unsigned seed);

}  // namespace test_support

#endif  // TESTS_SUPPORT_RANDOM_BYTES_H_
