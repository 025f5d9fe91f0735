/*
 * Deletes a class's copy constructor and assignment; the user supplies the final semicolon.
 */
#ifndef INCLUDE_BASE_CEF_MACROS_H_
#define INCLUDE_BASE_CEF_MACROS_H_

#define DISALLOW_COPY_AND_ASSIGN(TypeName) \
  TypeName(const TypeName&) = delete;      \
  TypeName& operator=(const TypeName&) = delete

#endif  // INCLUDE_BASE_CEF_MACROS_H_
