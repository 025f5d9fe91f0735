/*
 * Shortens report text to a limit at the cursor and pulls the class id out of a page address.
 */
#include "client/feedback/report_text.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Moves a cut position off the middle of a surrogate pair, to its start.
int Whole(const QString& text, int at) {
  if (at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate() &&
      text.at(at).isLowSurrogate())
    return at - 1;
  return at;
}

}  // namespace

// With "abcdefgh", cursor 2 and limit 5 the excess is 3: "ab" goes first, then "cdefgh" is cut to
// "cdefg" and the cursor becomes 0.
CutText CutToLimit(const QString& text, int cursor, int limit) {
  const int excess = text.size() - limit;
  cursor = std::clamp(cursor, 0, static_cast<int>(text.size()));
  if (excess <= 0)
    return {text, cursor};
  const int start = Whole(text, std::max(0, cursor - excess));
  QString kept = text.left(start) + text.mid(cursor);
  if (kept.size() > limit)
    kept.truncate(Whole(kept, limit));
  return {kept, start};
}

QString ClassIdFromUrl(const QString& url) {
  static const QRegularExpression kClassId("classId=(\\d+)");
  return kClassId.match(url).captured(1);
}
