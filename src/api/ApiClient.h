#pragma once

#include "records/Conversions.h"
#include "records/ListHelpers.h"
#include "records/ListQuery.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace tendaro {

class SessionStorage;

using QueryItems = QList<QPair<QString, QString>>;
using HeaderItems = QList<QPair<QByteArray, QByteArray>>;

// One file sent as a multipart form field.
struct UploadFile
{
    QString field = QStringLiteral("file");
    QString fileName;
    QString mediaType;
    QByteArray content;
};

struct ApiRequest
{
    QByteArray method = "GET";
    QString path; // relative to the base address, e.g. "/products/"
    QueryItems query;
    std::optional<QJsonValue> body; // sent as JSON when present
    std::optional<UploadFile> upload; // sent as a multipart form when present
    HeaderItems headers;
};

// The one gateway to the service: adds the session headers, renews an expired
// access token once per failed request, and turns every failure into ApiError.
class ApiClient : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kProductionBase = "https://api.tendaro.co.ke/api/v1";
    // How long a request may go without a byte moving before it is given up.
    static constexpr int kTransferTimeoutMs = 30000;
    static constexpr int kUploadTimeoutMs = 120000;
    static constexpr auto kTimedOutMessage = QT_TRANSLATE_NOOP("ApiClient", "The server did not answer in time");

    ApiClient(SessionStorage &session, QUrl baseUrl = defaultBaseUrl(), QObject *parent = nullptr);
    ~ApiClient() override;

    // The fixed service address; TENDARO_API_BASE overrides it for development and tests.
    static QUrl defaultBaseUrl();

    QUrl baseUrl() const { return m_baseUrl; }
    SessionStorage &session() const { return m_session; }
    QNetworkAccessManager &network() const { return *m_network; }

    // Transfer timeouts in milliseconds for ordinary calls and for uploads.
    void setTransferTimeouts(int requestMs, int uploadMs);
    int transferTimeout() const { return m_timeoutMs; }
    int uploadTimeout() const { return m_uploadTimeoutMs; }

    // The answer body as received (null for an empty body); throws ApiError.
    QCoro::Task<QJsonValue> send(ApiRequest request);

    QCoro::Task<QJsonValue> get(QString path, QueryItems query = {}, HeaderItems headers = {});
    // The answer's bytes as they came (a file the service makes); failures as for send().
    QCoro::Task<QByteArray> getBytes(QString path, QueryItems query = {}, HeaderItems headers = {});
    QCoro::Task<QJsonValue> post(QString path, std::optional<QJsonValue> body = {}, HeaderItems headers = {});
    QCoro::Task<QJsonValue> put(QString path, std::optional<QJsonValue> body = {}, HeaderItems headers = {});
    QCoro::Task<QJsonValue> patch(QString path, std::optional<QJsonValue> body = {}, HeaderItems headers = {});
    QCoro::Task<QJsonValue> del(QString path, std::optional<QJsonValue> body = {}, HeaderItems headers = {});

    // The new access token, or nothing; throws when the refresh call itself failed.
    QCoro::Task<std::optional<QString>> refreshAccessToken();

    // A list endpoint answered as a Page.
    template<typename T, typename Normaliser>
    QCoro::Task<Page<T>> requestPage(QString path, ListQuery query, Normaliser normalise)
    {
        const QJsonValue body = co_await get(path, listQueryParameters(query));
        Page<T> page;
        const QJsonArray list = extractList(body);
        page.rows.reserve(list.size());
        for (const QJsonValue &row : list)
            page.rows.append(normalise(row));
        page.meta = pageMetaFromBody(body, query, page.rows.size());
        co_return page;
    }

    // A type-ahead endpoint answered as a plain list.
    template<typename T, typename Normaliser>
    QCoro::Task<QList<T>> requestLookup(QString path, QString term, LookupOptions options, Normaliser normalise)
    {
        const QJsonValue body = co_await get(path, lookupParameters(term, options));
        QList<T> rows;
        const QJsonArray list = extractList(body);
        rows.reserve(list.size());
        for (const QJsonValue &row : list)
            rows.append(normalise(row));
        co_return rows;
    }

    static QueryItems lookupParameters(const QString &term, const LookupOptions &options);
    // A fresh "Idempotency-Key" header for one call of an idempotent operation.
    static QPair<QByteArray, QByteArray> idempotencyHeader();
    // A path segment with every reserved character percent-encoded ("/" becomes "%2F").
    static QString pathSegment(const QString &value);

private:
    struct RawResponse;
    QCoro::Task<QByteArray> sendForBytes(ApiRequest request);
    QCoro::Task<RawResponse> transmit(const ApiRequest &request, const HeaderItems &headers);
    HeaderItems sessionHeaders() const;

    SessionStorage &m_session;
    QUrl m_baseUrl;
    QNetworkAccessManager *m_network;
    int m_timeoutMs = kTransferTimeoutMs;
    int m_uploadTimeoutMs = kUploadTimeoutMs;
};

} // namespace tendaro
