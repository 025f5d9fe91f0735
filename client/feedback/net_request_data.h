#ifndef CLIENT_FEEDBACK_NET_REQUEST_DATA_H_
#define CLIENT_FEEDBACK_NET_REQUEST_DATA_H_

#include <QMap>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

// One HTTP request of the client: the URL text, query items, known headers
// (the client's fixed user agent preset) and raw headers ("Accept" and
// "Accept-Encoding" preset).
class NetRequestData : public QObject {
  Q_OBJECT

 public:
  using KnownHeaders = QMap<QNetworkRequest::KnownHeaders, QVariant>;

  // Fixed in the client: it does not follow the application's version.
  static const char kUserAgent[];

  NetRequestData(const QString& url, QObject* parent = nullptr);
  NetRequestData(const QString& url,
                 const QMap<QString, QString>& query,
                 QObject* parent = nullptr);
  // The known-header map replaces the preset one, user agent included.
  NetRequestData(const QString& url, const KnownHeaders& headers, QObject* parent = nullptr);
  NetRequestData(const QString& url,
                 const QMap<QString, QString>& query,
                 const KnownHeaders& headers,
                 QObject* parent = nullptr);

  // Replaces every raw header, presets included.
  void SetRawHeaders(const QMap<QString, QString>& headers);

  // The URL text read tolerantly; a query map that is not empty replaces
  // its query, one item per entry in key order, empty values included.
  QUrl getUrl() const;
  // Every known header, then every raw header, each in key order. An
  // "Accept-Encoding" of exactly the codings the network layer decodes is
  // left to it: it sends the same header, and only then decodes the reply.
  void setHeader(QNetworkRequest& request) const;
  QNetworkRequest createRequest() const;

 private:
  QString url_;
  QMap<QString, QString> query_;
  KnownHeaders known_headers_;
  QMap<QString, QString> raw_headers_;
};

#endif  // CLIENT_FEEDBACK_NET_REQUEST_DATA_H_
