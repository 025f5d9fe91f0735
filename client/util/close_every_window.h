#ifndef CLIENT_UTIL_CLOSE_EVERY_WINDOW_H_
#define CLIENT_UTIL_CLOSE_EVERY_WINDOW_H_

// Asks every visible top-level window of the client to close, each with its
// own close, modal dialogs first. Unlike QApplication::closeAllWindows it
// does not stop at a window that holds its close back (a browser window
// waiting for its browser to go): that window finishes on its own. GUI
// thread only.
void CloseEveryWindow();

#endif  // CLIENT_UTIL_CLOSE_EVERY_WINDOW_H_
