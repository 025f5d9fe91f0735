#ifndef PLATFORM_CRASHPAD_CRASHPAD_H_
#define PLATFORM_CRASHPAD_CRASHPAD_H_

#include <string>

// Crash reporting: once started, a fatal signal (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGTRAP, SIGSYS) writes one small text dump (signal,
// address, time, process, crash keys, backtrace) into the dump folder, then
// the signal takes its default course. Sending dumps to `server` is not done
// here; the server is only recorded in each dump.
//
// The handlers run on an alternate stack, so a stack overflow of the thread
// that called crash_start is reported too. False when the folder cannot be
// created or the handlers cannot be installed. Later calls change nothing.
bool crash_start(const std::string& dump_folder, const std::string& server);

// A key and value (each cut to 63 bytes) written into later dumps; an empty
// value removes the key. At most 32 keys.
void crash_set_key(const std::string& key, const std::string& value);

#endif  // PLATFORM_CRASHPAD_CRASHPAD_H_
