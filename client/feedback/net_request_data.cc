/*
 * Collects what makes up an HTTP request and builds a QNetworkRequest from it on demand. The
 * shorter constructors all end in the longest one, which fills in the raw header presets.
 * createRequest reads the current state each time, so SetRawHeaders affects only requests created
 * after it.
 */
#include "client/feedback/net_request_data.h"

#include <QUrlQuery>

namespace {

const char kAccept[] =
    "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8";
// What the network layer sends by itself and decodes; set by hand it would
// hand the still-compressed body to the reader.
const char kDecodedEncodings[] = "gzip, deflate";

NetRequestData::KnownHeaders PresetKnownHeaders() {
  return {{QNetworkRequest::UserAgentHeader, QString(NetRequestData::kUserAgent)}};
}

}  // namespace

const char NetRequestData::kUserAgent[] =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) QUORVATEACHER/1.6.14 "
    "Chrome/59.0.3071.115 Electron/1.8.4 Safari/537.36";

NetRequestData::NetRequestData(const QString& url, QObject* parent)
    : NetRequestData(url, {}, PresetKnownHeaders(), parent) {}

NetRequestData::NetRequestData(const QString& url,
                               const QMap<QString, QString>& query,
                               QObject* parent)
    : NetRequestData(url, query, PresetKnownHeaders(), parent) {}

// A map without a UserAgentHeader entry, even an empty one, gives a request without the preset
// user agent.
NetRequestData::NetRequestData(const QString& url, const KnownHeaders& headers, QObject* parent)
    : NetRequestData(url, {}, headers, parent) {}

NetRequestData::NetRequestData(const QString& url,
                               const QMap<QString, QString>& query,
                               const KnownHeaders& headers,
                               QObject* parent)
    : QObject(parent),
      url_(url),
      query_(query),
      known_headers_(headers),
      raw_headers_({{"Accept", kAccept}, {"Accept-Encoding", kDecodedEncodings}}) {}

void NetRequestData::SetRawHeaders(const QMap<QString, QString>& headers) {
  raw_headers_ = headers;
}

QUrl NetRequestData::getUrl() const {
  QUrl url(url_, QUrl::TolerantMode);
  // With no query items the URL keeps the query in its own text. Otherwise setQuery discards that
  // one: a URL ending in "?a=1" with the item b=2 ends in "?b=2".
  if (!query_.isEmpty()) {
    QUrlQuery query;
    for (auto item = query_.cbegin(); item != query_.cend(); ++item)
      query.addQueryItem(item.key(), item.value());
    url.setQuery(query);
  }
  return url;
}

void NetRequestData::setHeader(QNetworkRequest& request) const {
  // Known headers go first because a raw header of the same name overwrites them: a raw
  // "User-Agent" wins over the known one.
  for (auto header = known_headers_.cbegin(); header != known_headers_.cend(); ++header)
    request.setHeader(header.key(), header.value());
  for (auto header = raw_headers_.cbegin(); header != raw_headers_.cend(); ++header) {
    // The name matches in any letter case but the value only exactly: "gzip, deflate" is skipped,
    // while "gzip" alone is set by hand and its reply body arrives undecoded.
    if (header.key().compare("Accept-Encoding", Qt::CaseInsensitive) == 0 &&
        header.value() == kDecodedEncodings)
      continue;
    request.setRawHeader(header.key().toLatin1(), header.value().toLatin1());
  }
}

QNetworkRequest NetRequestData::createRequest() const {
  QNetworkRequest request(getUrl());
  setHeader(request);
  return request;
}
