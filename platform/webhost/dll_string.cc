/*
 * Implements an owning string record on malloc and free. Buffers are filled through CopyBytes,
 * which allocates one byte more than it is asked for and puts a NUL there. The assign overloads
 * drop the old buffer through reset first, and a failed allocation leaves the record empty instead
 * of half set.
 */
#include "platform/webhost/dll_string.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// `length` bytes plus a NUL that keeps the copy readable as a text.
char* CopyBytes(const void* bytes, int length) {
  char* copy = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
  if (!copy)
    return nullptr;
  std::memcpy(copy, bytes, static_cast<size_t>(length));
  copy[length] = '\0';
  return copy;
}

}  // namespace

DllString::DllString(const DllString& other) {
  // The member initializers have already set data to null, so the reset inside assign frees
  // nothing here.
  assign(other);
}

DllString::DllString(DllString&& other) noexcept
    : data(std::exchange(other.data, nullptr)), size(std::exchange(other.size, 0)) {}

DllString& DllString::operator=(const DllString& other) {
  assign(other);
  return *this;
}

DllString& DllString::operator=(DllString&& other) noexcept {
  if (this != &other) {
    reset();
    data = std::exchange(other.data, nullptr);
    size = std::exchange(other.size, 0);
  }
  return *this;
}

DllString::~DllString() {
  std::free(data);
  data = nullptr;
  size = 0;
}

void DllString::assign(const char* text) {
  reset();
  if (!text)
    return;
  // The size counts the NUL, but CopyBytes adds its own: "abc" gives length 4, copies 3 bytes and
  // records size 4.
  const int length = static_cast<int>(std::strlen(text)) + 1;
  data = CopyBytes(text, length - 1);
  size = data ? length : 0;
}

void DllString::assign(const void* buffer, int length) {
  reset();
  if (!buffer || length < 1)
    return;
  data = CopyBytes(buffer, length);
  size = data ? length : 0;
}

void DllString::assign(const DllString& other) {
  if (&other == this)
    return;
  reset();
  if (other.size > 0 && other.data)
    assign(static_cast<const void*>(other.data), other.size);
}

void DllString::reset() {
  std::free(data);
  data = nullptr;
  size = 0;
}
