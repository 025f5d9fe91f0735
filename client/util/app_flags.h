#ifndef CLIENT_APP_FLAGS_H_
#define CLIENT_APP_FLAGS_H_

#include <qnamespace.h>

#include <atomic>

// The GUI thread's id, recorded once by start-up right after the Qt
// application exists; null before. Atomic because other threads read it.
extern std::atomic<Qt::HANDLE> g_mainThreadId;
// Set (never cleared) once the client quits without asking.
extern std::atomic<bool> g_IsAppWillBeForceTerminated;

// False until g_mainThreadId is recorded; any thread may ask.
bool Util_IsCurrentInMainThread();
bool Util_IsAppWillBeForceTerminated();

#endif  // CLIENT_APP_FLAGS_H_
