/*
 * Supplies the report's categories, either from a fixed list or from a service's JSON reply.
 * Parsing checks the transfer, the syntax, the success mark and the data in turn, and the first
 * that fails gives the reason.
 */
#include "client/feedback/report_categories.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

CategoryListReply Failure(const char* reason) {
  return {{}, QString("get category failed %1!").arg(reason)};
}

}  // namespace

QVector<ReportCategory> BuiltInReportCategories() {
  return {
      {2, " Feedback / UA"},
      {3, " Audio / Video"},
      {4, " PPT / Chatbox"},
      {6, " The Others"},
      {7, " APP Crash(White Screen / Frozen / Loading Slow)"},
      {8, " Timer"},
      {9, " AR Sticker / Star"},
  };
}

CategoryListReply ParseCategoryListReply(const QByteArray& body, bool networkError) {
  if (networkError)
    return Failure("network error");
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError)
    return Failure("json parse error");
  const QJsonObject root = document.object();
  // Only the JSON boolean true passes; 1 or "true" is refused.
  if (!root.contains("success") || root.value("success") != QJsonValue(true))
    return Failure("json data error");
  // A missing "data", or one that is no array, also ends up as an empty array.
  const QJsonArray data = root.value("data").toArray();
  if (data.isEmpty())
    return Failure("json data empty");

  CategoryListReply reply;
  QSet<QString> seen;
  for (const QJsonValue& value : data) {
    const QJsonObject item = value.toObject();
    if (item.isEmpty())
      continue;
    // The blank matches the built-in texts, so "Timer" becomes " Timer".
    const QString text = " " + item.value("categoryName").toString();
    // The first entry wins: with ids 8 and 12 both named "Timer", only 8 is kept.
    if (seen.contains(text)) {
      qDebug() << "------------exist combo item:" << text << "--ignore!";
      continue;
    }
    seen.insert(text);
    // An id that is missing or not a number becomes 0.
    reply.categories.push_back({item.value("id").toInt(0), text});
  }
  // Elements that are no category would leave the box empty.
  if (reply.categories.isEmpty())
    return Failure("json data empty");
  return reply;
}
