#ifndef CLIENT_FEEDBACK_FEEDBACK_SERVICES_H_
#define CLIENT_FEEDBACK_FEEDBACK_SERVICES_H_

#include <QString>

// Where the feedback path sends its data. Each address is a build setting
// that the environment variable of the same name replaces, which is how
// tests point the client at local services; the built-in hosts are
// placeholders that a real build sets.

// The analytics collector: plain HTTP on port 8006 at "/sa"
// (QUORVAT_SENSORS_URL).
QString Feedback_CollectorUrl();
// The feedback record's endpoint when config.json names none: HTTPS at
// "/topics/app_teacher_pc_feedback" (QUORVAT_FEEDBACK_URL).
QString Feedback_RecordUrl();
// Certificates to trust instead of the system's for the client's own HTTPS
// requests (QUORVAT_FEEDBACK_CA_FILE); "" for the system's.
QString Feedback_CaFile();
// A request that moves no byte for this long ends as a failure
// (QUORVAT_FEEDBACK_STALL_MS).
int Feedback_StallMs();

#endif  // CLIENT_FEEDBACK_FEEDBACK_SERVICES_H_
