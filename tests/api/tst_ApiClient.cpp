#include "ApiFixture.h"
#include "api/ApiError.h"
#include "support/TsCatalogue.h"

#include <QJsonArray>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

// Declared before any use, so that every build type sees the same type id.
Q_DECLARE_METATYPE(tendaro::testing::ScriptedReply)

using namespace tendaro;
using namespace tendaro::testing;

namespace {

QString jwtWithPayload(const QByteArray &payload)
{
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.%1.c2ln")
        .arg(QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)));
}

ScriptedReply ok(const QJsonObject &body = {{"data", QJsonObject{}}}) { return ScriptedReply::json(200, body); }

} // namespace

class tst_ApiClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sessionHeadersAreReadAtSendTime_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("business");
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<QByteArray>("businessHeader");
        QTest::newRow("token and business on sign-in") << "tok.en.x" << "17" << QByteArray("Bearer tok.en.x") << QByteArray("17");
        QTest::newRow("blank token sends none") << "   " << "" << QByteArray() << QByteArray();
        QTest::newRow("token is kept unchanged") << " t" << "b-9" << QByteArray("Bearer  t") << QByteArray("b-9");
    }

    void sessionHeadersAreReadAtSendTime()
    {
        QFETCH(QString, token);
        QFETCH(QString, business);
        QFETCH(QByteArray, authorization);
        QFETCH(QByteArray, businessHeader);
        ApiFixture f;
        f.server.setHandler([](const SeenRequest &) { return ok(); });
        f.session.setAccessToken(QStringLiteral("old"));
        f.session.setAccessToken(token);
        f.session.setCurrentBusinessId(business.isEmpty() ? std::nullopt : std::optional<QString>(business));

        run(f.client.post(QStringLiteral("/auth/login/"), QJsonObject{{"phone", "0712345678"}}));

        const SeenRequest &seen = f.server.requests().constLast();
        QCOMPARE(seen.header("Authorization"), authorization);
        QCOMPARE(seen.hasHeader("Authorization"), !authorization.isEmpty());
        QCOMPARE(seen.header("X-Business-Id"), businessHeader);
        QCOMPARE(seen.hasHeader("X-Business-Id"), !businessHeader.isEmpty());
        QCOMPARE(f.storedSecret(QStringLiteral("authToken")).has_value(), !authorization.isEmpty());
        QVERIFY(!f.settings.contains(QStringLiteral("authToken"))); // never in the plain settings
    }

    void signInFailureIsReportedWithoutRefresh()
    {
        ApiFixture f;
        f.session.setRefreshToken(QStringLiteral("r1"));
        f.server.setHandler([](const SeenRequest &) {
            return ScriptedReply::error(401, "INVALID_CREDENTIALS", "Wrong phone number or password");
        });
        try {
            run(f.client.post(QStringLiteral("/auth/login/"), QJsonObject{}));
            QFAIL("expected an ApiError");
        } catch (const ApiError &e) {
            QCOMPARE(e.message(), QStringLiteral("Wrong phone number or password"));
            QCOMPARE(e.status(), std::optional<int>(401));
            QCOMPARE(e.code(), QStringLiteral("INVALID_CREDENTIALS"));
        }
        QCOMPARE(f.server.paths(), QStringList{"POST /auth/login/"});
    }

    void replacedSession_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ends");
        QTest::newRow("ordinary call ends the session") << "/products/" << true;
        QTest::newRow("sign-out leaves the tokens to itself") << "/auth/logout/" << false;
    }

    void replacedSession()
    {
        QFETCH(QString, path);
        QFETCH(bool, ends);
        ApiFixture f;
        f.session.setAccessToken(QStringLiteral("a1"));
        f.session.setRefreshToken(QStringLiteral("r1"));
        f.session.setCurrentBusinessId(QStringLiteral("5"));
        QSignalSpy ended(&f.session, &SessionStorage::sessionEnded);
        f.server.setHandler([](const SeenRequest &) {
            return ScriptedReply::error(401, "SESSION_REPLACED", "Signed in on another device");
        });

        QVERIFY_THROWS_EXCEPTION(ApiError, run(f.client.post(path, QJsonObject{})));

        QCOMPARE(f.server.paths(), QStringList{"POST " + path}); // no refresh either way
        QCOMPARE(ended.count(), ends ? 1 : 0);
        if (ends)
            QCOMPARE(ended.first().first().toString(), QStringLiteral("SESSION_REPLACED"));
        QCOMPARE(f.session.accessToken().isEmpty(), ends);
        QCOMPARE(f.session.refreshToken().has_value(), !ends);
        QCOMPARE(f.storedSecret(QStringLiteral("refreshToken")).has_value(), !ends);
        QCOMPARE(f.session.currentBusinessId(), std::optional<QString>(QStringLiteral("5")));
    }

    void expiredTokenIsRenewedAndTheSameRequestResent()
    {
        ApiFixture f;
        f.session.setAccessToken(QStringLiteral("old-access"));
        f.session.setRefreshToken(QStringLiteral("old-refresh"));
        f.session.setCurrentBusinessId(QStringLiteral("7"));
        f.server.setHandler([](const SeenRequest &r) {
            if (r.path == QLatin1String("/auth/refresh/"))
                return ok({{"data", QJsonObject{{"access_token", "new-access"}, {"refresh_token", "new-refresh"}}}});
            if (r.header("Authorization") == "Bearer old-access")
                return ScriptedReply::error(401, "TOKEN_EXPIRED", "Token expired");
            return ok({{"data", QJsonObject{{"id", 1}}}});
        });

        const auto key = ApiClient::idempotencyHeader();
        const QJsonValue body = run(f.client.post(QStringLiteral("/procurement/rfqs/1/publish/"), QJsonObject{}, {key}));
        QCOMPARE(body.toObject().value("data").toObject().value("id").toInt(), 1);

        const auto &seen = f.server.requests();
        QCOMPARE(f.server.paths(), (QStringList{"POST /procurement/rfqs/1/publish/", "POST /auth/refresh/",
                                                "POST /procurement/rfqs/1/publish/"}));
        // The refresh goes out bare.
        QVERIFY(!seen[1].hasHeader("Authorization"));
        QVERIFY(!seen[1].hasHeader("X-Business-Id"));
        QCOMPARE(seen[1].json().toObject(), (QJsonObject{{"refresh_token", "old-refresh"}}));
        // The resend keeps every other header, the idempotency key included.
        QCOMPARE(seen[2].header("Authorization"), QByteArray("Bearer new-access"));
        QCOMPARE(seen[2].header("X-Business-Id"), QByteArray("7"));
        QCOMPARE(seen[2].header("Idempotency-Key"), key.second);
        QCOMPARE(seen[0].header("Idempotency-Key"), key.second);
        QCOMPARE(f.session.accessToken(), QStringLiteral("new-access"));
        QCOMPARE(f.session.refreshToken(), std::optional<QString>(QStringLiteral("new-refresh")));
        QCOMPARE(f.storedSecret(QStringLiteral("authToken")), std::optional<QString>(QStringLiteral("new-access")));
    }

    void refreshWithoutNewRefreshTokenKeepsTheOld()
    {
        ApiFixture f;
        f.session.setAccessToken(QStringLiteral("a"));
        f.session.setRefreshToken(QStringLiteral("keep-me"));
        f.server.setHandler([](const SeenRequest &r) {
            if (r.path == QLatin1String("/auth/refresh/"))
                return ok({{"access_token", "b"}}); // bare, no envelope
            return r.header("Authorization") == "Bearer b" ? ok() : ScriptedReply::error(401, "EXPIRED", "expired");
        });
        run(f.client.get(QStringLiteral("/auth/me/")));
        QCOMPARE(f.session.accessToken(), QStringLiteral("b"));
        QCOMPARE(f.session.refreshToken(), std::optional<QString>(QStringLiteral("keep-me")));
    }

    void failedRenewalReportsTheFirst401_data()
    {
        QTest::addColumn<ScriptedReply>("refreshReply");
        QTest::addColumn<bool>("sessionEnds");
        QTest::addColumn<int>("productCalls");
        QTest::newRow("refresh answers 200 without a token") << ok({{"data", QJsonObject{}}}) << false << 1;
        QTest::newRow("refresh fails") << ScriptedReply::error(500, "BOOM", "down") << false << 1;
        QTest::newRow("refresh says the session was replaced")
            << ScriptedReply::error(401, "SESSION_REPLACED", "elsewhere") << true << 1;
        QTest::newRow("refresh gives a token that fails again")
            << ok({{"access_token", "still-bad"}}) << false << 2;
    }

    void failedRenewalReportsTheFirst401()
    {
        QFETCH(ScriptedReply, refreshReply);
        QFETCH(bool, sessionEnds);
        QFETCH(int, productCalls);
        ApiFixture f;
        f.session.setAccessToken(QStringLiteral("a"));
        f.session.setRefreshToken(QStringLiteral("r"));
        QSignalSpy ended(&f.session, &SessionStorage::sessionEnded);
        f.server.setHandler([refreshReply](const SeenRequest &r) {
            if (r.path == QLatin1String("/auth/refresh/"))
                return refreshReply;
            return ScriptedReply::error(401, "TOKEN_EXPIRED", "Your session has expired");
        });
        try {
            run(f.client.get(QStringLiteral("/products/")));
            QFAIL("expected an ApiError");
        } catch (const ApiError &e) {
            QCOMPARE(e.status(), std::optional<int>(401));
            QCOMPARE(e.message(), QStringLiteral("Your session has expired"));
        }
        QCOMPARE(f.server.paths().count(QStringLiteral("GET /products/")), productCalls);
        QCOMPARE(f.server.paths().count(QStringLiteral("POST /auth/refresh/")), 1);
        QCOMPARE(ended.count(), sessionEnds ? 1 : 0);
        QCOMPARE(f.session.refreshToken().has_value(), !sessionEnds);
        if (!sessionEnds && productCalls == 1)
            QCOMPARE(f.session.accessToken(), QStringLiteral("a")); // left as it was
    }

    void noRefreshTokenMeansNoRefresh()
    {
        ApiFixture f;
        f.session.setAccessToken(QStringLiteral("a"));
        f.server.setHandler([](const SeenRequest &) { return ScriptedReply::error(401, "X", "expired"); });
        QVERIFY_THROWS_EXCEPTION(ApiError, run(f.client.get(QStringLiteral("/products/"))));
        QCOMPARE(f.server.paths(), QStringList{"GET /products/"});
    }

    void errorMessages_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QVariantMap>("details"); // empty: no details

        QTest::newRow("error object message") << ScriptedReply::error(400, "VALIDATION", "Check the form")
                                              << "Check the form" << "VALIDATION" << QVariantMap{};
        QTest::newRow("empty message falls to detail")
            << ScriptedReply::json(400, QJsonObject{{"error", QJsonObject{{"code", "X"}, {"message", ""}}}, {"detail", "Y"}})
            << "Y" << "X" << QVariantMap{};
        QTest::newRow("top-level message") << ScriptedReply::json(409, QJsonObject{{"message", "Taken"}}) << "Taken" << ""
                                           << QVariantMap{};
        QTest::newRow("html page") << ScriptedReply{502, "<html>Bad gateway</html>", "text/html", false}
                                   << "Request failed with status code 502" << "" << QVariantMap{};
        QTest::newRow("empty body") << ScriptedReply{404, "", "application/json", false}
                                    << "Request failed with status code 404" << "" << QVariantMap{};
        QTest::newRow("details flattened")
            << ScriptedReply::error(400, "VALIDATION", "Invalid",
                                    QJsonObject{{"phone", QJsonArray{"A", "B"}}, {"age", 3}, {"ok", false}, {"name", "Required"}})
            << "Invalid" << "VALIDATION"
            << QVariantMap{{"phone", "A,B"}, {"age", "3"}, {"ok", "false"}, {"name", "Required"}};
    }

    void errorMessages()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, message);
        QFETCH(QString, code);
        QFETCH(QVariantMap, details);
        ApiFixture f;
        f.server.setHandler([reply](const SeenRequest &) { return reply; });
        try {
            run(f.client.get(QStringLiteral("/customers/")));
            QFAIL("expected an ApiError");
        } catch (const ApiError &e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(e.code(), code);
            QCOMPARE(e.status(), std::optional<int>(reply.status));
            QCOMPARE(e.name(), QStringLiteral("ApiError"));
            QCOMPARE(errorText(std::make_exception_ptr(e)), message);
            if (details.isEmpty()) {
                QVERIFY(!e.details().has_value());
            } else {
                QVERIFY(e.details().has_value());
                QVariantMap got;
                for (auto it = e.details()->cbegin(); it != e.details()->cend(); ++it)
                    got.insert(it.key(), it.value());
                QCOMPARE(got, details);
            }
        }
    }

    void noResponseIsANetworkError()
    {
        ApiFixture f;
        f.server.setHandler([](const SeenRequest &) { return ScriptedReply{200, {}, {}, true}; });
        try {
            run(f.client.get(QStringLiteral("/products/")));
            QFAIL("expected an ApiError");
        } catch (const ApiError &e) {
            QCOMPARE(e.message(), QStringLiteral("Network Error"));
            QVERIFY(!e.status().has_value());
        }

        // Nothing listening at all.
        ApiClient nowhere(f.session, QUrl(QStringLiteral("http://127.0.0.1:1/api/v1")));
        try {
            run(nowhere.get(QStringLiteral("/products/")));
            QFAIL("expected an ApiError");
        } catch (const ApiError &e) {
            QCOMPARE(e.message(), QStringLiteral("Network Error"));
        }
    }

    // The till's own words for an answer that says nothing, in the chosen
    // language; the server's own message stays as the server wrote it.
    void errorMessagesFollowTheLanguage()
    {
        testing::TsCatalogue swahili(QStringLiteral("sw"));
        QCoreApplication::installTranslator(&swahili);
        const auto restore = qScopeGuard([&] { QCoreApplication::removeTranslator(&swahili); });
        ApiFixture f;
        f.server.setHandler([](const SeenRequest &request) {
            return request.path.contains(QLatin1String("/customers/"))
                ? ScriptedReply{502, "<html>Bad gateway</html>", "text/html", false}
                : ScriptedReply::error(400, "VALIDATION", "Check the form");
        });
        const auto messageOf = [&f](const QString &path) {
            try {
                run(f.client.get(path));
            } catch (...) {
                return errorText(std::current_exception());
            }
            return QString();
        };
        QCOMPARE(messageOf(QStringLiteral("/customers/")), QStringLiteral("Ombi halikufaulu (msimbo 502)"));
        QCOMPARE(messageOf(QStringLiteral("/products/")), QStringLiteral("Check the form"));
        ApiClient nowhere(f.session, QUrl(QStringLiteral("http://127.0.0.1:1/api/v1")));
        try {
            run(nowhere.get(QStringLiteral("/products/")));
            QFAIL("expected an ApiError");
        } catch (const ApiError &e) {
            QCOMPARE(e.message(), QStringLiteral("Hitilafu ya mtandao"));
        }
    }

    void aSilentServerTimesOut_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::newRow("ordinary call") << false;
        QTest::newRow("upload") << true;
    }
    void aSilentServerTimesOut()
    {
        QFETCH(bool, upload);
        // Accepts the connection, reads the request, never answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        QList<QTcpSocket *> held;
        connect(&silent, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *socket = silent.nextPendingConnection())
                held << socket;
        });
        MemoryKeyValueSettings settings;
        MemorySecretStore secrets;
        SessionStorage session {settings, secrets};
        ApiClient client(session, QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(silent.serverPort())));
        QCOMPARE(client.transferTimeout(), 30000);
        QCOMPARE(client.uploadTimeout(), 120000);
        // Only the timeout for this kind of call is short: the other would hold the test.
        client.setTransferTimeouts(upload ? 60000 : 200, upload ? 200 : 60000);

        ApiRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/sync/sale/");
        if (upload)
            request.upload = UploadFile {QStringLiteral("file"), QStringLiteral("stock.xlsx"), {}, "PK"};
        else
            request.body = QJsonObject {{"action", "create"}};
        try {
            run(client.send(request), 20000); // a hang fails here rather than waiting on

            QFAIL("expected an ApiError");
        } catch (const ApiError &e) {
            QCOMPARE(e.message(), QStringLiteral("The server did not answer in time"));
            QVERIFY(!e.status().has_value());
        }
        QCOMPARE(held.size(), 1);
    }

    void anAnswerCutShortIsNoAnswer()
    {
        // The status line and half the body, then the connection closes.
        QTcpServer cutting;
        QVERIFY(cutting.listen(QHostAddress::LocalHost, 0));
        connect(&cutting, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *socket = cutting.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nContent-Length: 40\r\n"
                              "Connection: close\r\n\r\n{\"data\": {\"id\": \"S1\"");
                socket->disconnectFromHost();
            });
        });
        MemoryKeyValueSettings settings;
        MemorySecretStore secrets;
        SessionStorage session {settings, secrets};
        ApiClient client(session, QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(cutting.serverPort())));
        for (int attempt = 0; attempt < 5; ++attempt) {
            try {
                run(client.post(QStringLiteral("/sync/sale/"), QJsonObject {{"action", "create"}}));
                QFAIL("a cut answer was taken for a whole one");
            } catch (const ApiError &e) {
                QCOMPARE(e.message(), QStringLiteral("Network Error"));
            }
        }
    }

    void bodiesAndMethods()
    {
        ApiFixture f;
        f.server.setHandler([](const SeenRequest &) { return ScriptedReply{204, "", "application/json", false}; });
        const QJsonValue answer =
            run(f.client.del(QStringLiteral("/products/categories/4/"), QJsonObject{{"reassign_to", QJsonValue::Null}}));
        QVERIFY(answer.isNull());
        run(f.client.patch(QStringLiteral("/products/1/stock/"), QJsonObject{{"stock_qty", 2.5}}));
        run(f.client.put(QStringLiteral("/products/1/"), QJsonObject{{"name", "Chai"}}));

        const auto &seen = f.server.requests();
        QCOMPARE(f.server.paths(),
                 (QStringList{"DELETE /products/categories/4/", "PATCH /products/1/stock/", "PUT /products/1/"}));
        QCOMPARE(seen[0].body, QByteArray(R"({"reassign_to":null})"));
        QCOMPARE(seen[0].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(seen[1].json().toObject().value("stock_qty").toDouble(), 2.5);
    }

    void uploadIsAMultipartForm()
    {
        ApiFixture f;
        ApiRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/products/import/");
        request.upload = UploadFile{QStringLiteral("file"), QStringLiteral("stock.csv"), QStringLiteral("text/csv"),
                                    "name,price\nSugar,120\n"};
        run(f.client.send(request));
        const SeenRequest &seen = f.server.requests().constLast();
        QVERIFY(seen.header("Content-Type").startsWith("multipart/form-data"));
        QVERIFY(seen.body.contains("name=\"file\"; filename=\"stock.csv\""));
        QVERIFY(seen.body.contains("name,price\nSugar,120\n"));
    }

    void pageAndLookupParameters()
    {
        ApiFixture f;
        f.server.setHandler([](const SeenRequest &r) {
            if (r.path.contains(QLatin1String("lookup")))
                return ok({{"data", QJsonArray{QJsonObject{{"id", 1}, {"name", "Sugar"}}}}});
            return ok({{"data", QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}}},
                       {"meta", QJsonObject{{"page", 2}, {"page_size", 200}, {"total", 402}}}});
        });

        ListQuery query;
        query.page = 2;
        query.pageSize = 500;
        query.search = QStringLiteral("  sugar 1kg ");
        query.ordering = QStringLiteral("-price");
        query.filters = QJsonObject{{"low_stock", false}, {"category", "Dry goods"}};
        const auto page = run(f.client.requestPage<QJsonObject>(QStringLiteral("/products/"), query,
                                                                 [](const QJsonValue &v) { return v.toObject(); }));
        QCOMPARE(page.rows.size(), 2);
        QCOMPARE(page.meta.total_pages, 3);
        QVERIFY(page.meta.has_next);
        QVERIFY(page.meta.has_previous);

        const QUrlQuery sent = f.server.requests().constLast().query;
        QCOMPARE(sent.queryItemValue("page"), QStringLiteral("2"));
        QCOMPARE(sent.queryItemValue("page_size"), QStringLiteral("200"));
        QCOMPARE(sent.queryItemValue("search", QUrl::FullyDecoded), QStringLiteral("sugar 1kg"));
        QCOMPARE(sent.queryItemValue("ordering"), QStringLiteral("-price"));
        QCOMPARE(sent.queryItemValue("category", QUrl::FullyDecoded), QStringLiteral("Dry goods"));
        QVERIFY(!sent.hasQueryItem("low_stock"));

        const auto rows = run(f.client.requestLookup<QJsonObject>(QStringLiteral("/products/lookup/"), QStringLiteral("  su "),
                                                                   LookupOptions{}, [](const QJsonValue &v) { return v.toObject(); }));
        QCOMPARE(rows.size(), 1);
        const QUrlQuery lookup = f.server.requests().constLast().query;
        QCOMPARE(lookup.queryItemValue("q"), QStringLiteral("su"));
        QCOMPARE(lookup.queryItemValue("limit"), QStringLiteral("10"));
        QVERIFY(!lookup.hasQueryItem("include_inactive"));
        QVERIFY(!lookup.hasQueryItem("status"));
    }

    void tokenFreshness_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("fresh");
        QTest::newRow("future exp") << jwtWithPayload(R"({"exp":1800000060})") << true;
        QTest::newRow("fractional exp just ahead") << jwtWithPayload(R"({"exp":1800000000.5})") << true;
        QTest::newRow("past exp") << jwtWithPayload(R"({"exp":1799999999})") << false;
        QTest::newRow("exactly now") << jwtWithPayload(R"({"exp":1800000000})") << false;
        QTest::newRow("no exp") << jwtWithPayload(R"({"sub":"1"})") << false;
        QTest::newRow("zero exp") << jwtWithPayload(R"({"exp":0})") << false;
        QTest::newRow("padding-free url alphabet") << jwtWithPayload(R"({"exp":1800000060,"n":"??>>"})") << true;
        QTest::newRow("latin-1 bytes still parse")
            << jwtWithPayload(QByteArray(R"({"exp":1800000060,"n":")") + char(0xE9) + "\"}") << true;
        QTest::newRow("two parts, not base64url") << QStringLiteral("abc.!!!") << false;
        QTest::newRow("impossible length") << QStringLiteral("a.abcde.c") << false;
        QTest::newRow("one part") << QStringLiteral("token") << false;
        QTest::newRow("not json") << jwtWithPayload("hello") << false;
    }

    void tokenFreshness()
    {
        QFETCH(QString, token);
        QFETCH(bool, fresh);
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
        QCOMPARE(SessionStorage::isTokenFresh(token, now), fresh);
    }

    void storedKeys()
    {
        ApiFixture f;
        QSignalSpy business(&f.session, &SessionStorage::businessChanged);
        f.session.setCurrentBusinessId(QStringLiteral("12"));
        f.session.setCurrentBusinessId(std::nullopt);
        QCOMPARE(business.count(), 2);
        QCOMPARE(business[0][0].value<QJsonValue>(), QJsonValue("12"));
        QVERIFY(business[1][0].value<QJsonValue>().isNull());
        QVERIFY(!f.settings.contains(QStringLiteral("businessId")));

        f.settings.setValue(QStringLiteral("authUser"), QStringLiteral("{broken"));
        QVERIFY(!f.session.storedUser().has_value());
        f.session.setStoredUser(QJsonObject{{"id", "u1"}, {"full_name", "Amina"}});
        QCOMPARE(f.session.storedUser()->value("full_name").toString(), QStringLiteral("Amina"));

        f.session.setRefreshToken(QString());
        QVERIFY(!f.storedSecret(QStringLiteral("refreshToken")).has_value());

        // A fresh start reads the secrets once.
        f.session.setAccessToken(QStringLiteral("persisted"));
        SessionStorage restarted(f.settings, f.secrets);
        QVERIFY(restarted.accessToken().isEmpty());
        run(restarted.load());
        QCOMPARE(restarted.accessToken(), QStringLiteral("persisted"));
    }

    void baseAddress()
    {
        qunsetenv("TENDARO_API_BASE");
        QCOMPARE(ApiClient::defaultBaseUrl().scheme(), QStringLiteral("https"));
        QVERIFY(ApiClient::defaultBaseUrl().path().endsWith(QLatin1String("/api/v1")));
        qputenv("TENDARO_API_BASE", "http://127.0.0.1:9000/api/v1/");
        QCOMPARE(ApiClient::defaultBaseUrl(), QUrl(QStringLiteral("http://127.0.0.1:9000/api/v1")));
        qunsetenv("TENDARO_API_BASE");
        QCOMPARE(ApiClient::pathSegment(QStringLiteral("AB/12 ?")), QStringLiteral("AB%2F12%20%3F"));
    }
};

QTEST_GUILESS_MAIN(tst_ApiClient)
#include "tst_ApiClient.moc"
