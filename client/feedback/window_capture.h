#ifndef CLIENT_FEEDBACK_WINDOW_CAPTURE_H_
#define CLIENT_FEEDBACK_WINDOW_CAPTURE_H_

#include <QString>

class QWindow;

// Reads the window's picture from the screen, without its frame and with the
// contents of its child windows (the embedded page), and writes it as a JPEG
// to a new file of the private temporary folder. `path` gets the file's name
// before the capture is tried, so the caller holds it even on failure; a null
// window leaves it as it was. Each failure is logged. True when the file was
// written.
bool captureWindowAndSaveToFile(QWindow* window, QString& path);

#endif  // CLIENT_FEEDBACK_WINDOW_CAPTURE_H_
