#ifndef CLIENT_APP_LIFE_H_
#define CLIENT_APP_LIFE_H_

#include <QString>

#include <memory>
#include <string>

class CInterfaceCallbackImpl;

// The callback object registered with the browser host; storing a new one
// deletes the previous one.
extern std::unique_ptr<CInterfaceCallbackImpl> g_cefInterfaceCallbackImpl;

// The user's data home (the platform's Application Support folder), without
// a trailing "/".
std::string GetAppdataPath();

// The whole life of the client: services, Qt, the browser host and the
// main window up in a fixed order, the browser host's loop, then the
// tear-down. Always 0.
int runApp(int argc, char** argv, QString appSupportPath);
// The ordered tear-down after the loop has returned.
void appUnInit();
// The quit command while a modal dialog runs: the same tear-down without
// closing any window, then the process ends with status 0.
[[noreturn]] void ForceExitProcessBySelf();

#endif  // CLIENT_APP_LIFE_H_
