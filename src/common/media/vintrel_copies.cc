#include "src/common/media/vintrel_copies.h"

#include <cstring>

CopiedText copyText(const signed char* text) {
  return CopiedText(strdup(text ? reinterpret_cast<const char*>(text) : ""));
}

CopiedBytes copyData(const signed char* source, int length) {
  if (length < 0 || (!source && length > 0))
    return nullptr;
  // malloc(0) may answer null; one spare byte keeps an empty copy non-null.
  CopiedBytes copy(static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1)));
  if (copy && length > 0)
    std::memcpy(copy.get(), source, static_cast<size_t>(length));
  return copy;
}
