#ifndef PLATFORM_UPDATE_RELAY_UPDATE_RELAY_H_
#define PLATFORM_UPDATE_RELAY_UPDATE_RELAY_H_

// The updater's half of the update conversation. The client starts the
// updater with a socket whose descriptor the JSON argument names in
// "relay_fd"; `initMsgEngine` serves the client's requests on it, one at a
// time and in order, until the client closes its end.

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*NotifyCheckUpdate)(const char* json);
typedef void (*NotifyStartInstall)(void);
typedef void (*NotifyStartDownload)(const char* json);
typedef void (*NotifyExitProcess)(void);

// Runs the conversation named by `json` and returns when it is over (or at
// once when `json` names no usable descriptor). Reports made before it runs
// are delivered when it starts.
void initMsgEngine(const char* json);

void registerNotifyCheckUpdate(NotifyCheckUpdate callback);
void registerNotifyStartInstall(NotifyStartInstall callback);
void registerNotifyStartDownload(NotifyStartDownload callback);
void registerNotifyExitProcess(NotifyExitProcess callback);

void updateAvialable(const char* body);
void downloadProgress(unsigned finished, unsigned totalKB, unsigned doneKB, unsigned KBps);
void downloadResult(const char* json);
void internalError(const char* text);
void exitProcess(const char* what);

// Ends the conversation; later reports are dropped.
void selfquit(void);

#ifdef __cplusplus
}
#endif

#endif  // PLATFORM_UPDATE_RELAY_UPDATE_RELAY_H_
