#ifndef CLIENT_FEEDBACK_REPORT_TEXT_H_
#define CLIENT_FEEDBACK_REPORT_TEXT_H_

#include <QString>

// The report's description holds at most this many UTF-16 units.
constexpr int kMaxAdviceLength = 1500;

struct CutText {
  QString text;
  int cursor;
};

// Takes what is over `limit` from the text that ends at `cursor` (what was
// typed or pasted last); what the cursor does not cover comes from the end.
// A character made of two units is taken whole, so the text may end up a
// unit shorter than the limit but never holds half a character.
CutText CutToLimit(const QString& text, int cursor, int limit = kMaxAdviceLength);

// The digits of the first "classId=<digits>" in a page address; "" when
// there is none.
QString ClassIdFromUrl(const QString& url);

#endif  // CLIENT_FEEDBACK_REPORT_TEXT_H_
