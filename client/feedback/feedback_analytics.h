#ifndef CLIENT_FEEDBACK_FEEDBACK_ANALYTICS_H_
#define CLIENT_FEEDBACK_FEEDBACK_ANALYTICS_H_

// Sends the feedback dialogs' steps to the analytics log from now on. GUI
// thread, once the analytics log exists.
void InstallFeedbackAnalytics();

#endif  // CLIENT_FEEDBACK_FEEDBACK_ANALYTICS_H_
