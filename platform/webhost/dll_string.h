#ifndef PLATFORM_WEBHOST_DLL_STRING_H_
#define PLATFORM_WEBHOST_DLL_STRING_H_

// The string record of the browser host's interface. It crosses the
// library's boundary by value, so the members and the virtual operations keep
// this order. Readers take `data` as a NUL-terminated UTF-8 text; null data is
// the empty text. The record owns its buffer.
class DllString {
 public:
  DllString() = default;
  DllString(const DllString& other);
  DllString(DllString&& other) noexcept;
  DllString& operator=(const DllString& other);
  DllString& operator=(DllString&& other) noexcept;
  virtual ~DllString();

  // A C text: size counts the terminating NUL. Null leaves the record empty.
  virtual void assign(const char* text);
  // Raw bytes: size is `length`; one NUL is kept after the bytes (not
  // counted) so that the data still reads as a text. Below 1: empty.
  virtual void assign(const void* buffer, int length);
  virtual void assign(const DllString& other);
  // Frees the buffer: data null, size 0.
  virtual void reset();

  char* data = nullptr;
  int size = 0;
};

#endif  // PLATFORM_WEBHOST_DLL_STRING_H_
