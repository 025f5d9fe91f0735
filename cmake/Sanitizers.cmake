# QUORVAT_SANITIZE=address builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer; QUORVAT_SANITIZE=thread with ThreadSanitizer.
set(QUORVAT_SANITIZE "" CACHE STRING "Sanitizers for the whole build: empty, address or thread")
set_property(CACHE QUORVAT_SANITIZE PROPERTY STRINGS "" address thread)

if(QUORVAT_SANITIZE STREQUAL "address")
  # vptr checks trip inside the script engine when its virtual machine is torn down.
  set(_sanitize_flags -fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
elseif(QUORVAT_SANITIZE STREQUAL "thread")
  set(_sanitize_flags -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT QUORVAT_SANITIZE STREQUAL "")
  message(FATAL_ERROR "QUORVAT_SANITIZE must be empty, address or thread")
endif()

if(_sanitize_flags)
  add_compile_options(${_sanitize_flags})
  add_link_options(${_sanitize_flags})
endif()
