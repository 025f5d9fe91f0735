#ifndef INCLUDE_DEBUG_ALERT_H_
#define INCLUDE_DEBUG_ALERT_H_

// The start-up halt for debugging: the alert's texts on standard error,
// then it waits for a line on standard input or its end.
void _DebugAlert();

#endif  // INCLUDE_DEBUG_ALERT_H_
