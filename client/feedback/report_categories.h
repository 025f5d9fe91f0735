#ifndef CLIENT_FEEDBACK_REPORT_CATEGORIES_H_
#define CLIENT_FEEDBACK_REPORT_CATEGORIES_H_

#include <QByteArray>
#include <QString>
#include <QVector>

// One entry of the report's category box: the id the record sends and the
// text shown (with its leading blank).
struct ReportCategory {
  int id;
  QString text;
};

QVector<ReportCategory> BuiltInReportCategories();

// What a category list reply gives: the categories in order, each text once
// (a repeated text is dropped), or the reason the list cannot be used
// ("get category failed ...", also for a list that holds no non-empty
// object), in which case the box keeps what it shows.
struct CategoryListReply {
  QVector<ReportCategory> categories;
  QString failure;
};

// The reply body of the classroom service: {"success": true, "data":
// [{"id": n, "categoryName": "..."}, ...]}. `networkError` is the transfer's.
CategoryListReply ParseCategoryListReply(const QByteArray& body, bool networkError);

#endif  // CLIENT_FEEDBACK_REPORT_CATEGORIES_H_
