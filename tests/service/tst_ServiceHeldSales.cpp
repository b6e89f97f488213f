#include "ApiTestClient.h"

#include "TestService.h"

#include <QTest>

using namespace tendaro::service;

// Held carts shared between a shop's tills: held from one, listed to all,
// claimed by the first to resume it.
class tst_ServiceHeldSales : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestService> m_service;
    std::unique_ptr<ApiTestClient> m_owner;

    QString path(const QString &rest = {}) const
    {
        return QStringLiteral("/businesses/%1/held-sales/%2").arg(m_owner->businessId, rest);
    }
    static QJsonObject cart(const QString &device, const QString &name = QStringLiteral("Mama Otieno"))
    {
        return {{"name", name}, {"till_device", device}, {"held_by", "Amina"}, {"held_at", "2027-01-03T10:00:00.000Z"},
            {"body",
                QJsonObject {{"lines", QJsonArray {QJsonObject {{"key", "p1"}, {"quantity_milli", 2000}}}},
                    {"total_cents", 33000}}}};
    }

private slots:
    void init()
    {
        m_service = std::make_unique<TestService>();
        m_owner = std::make_unique<ApiTestClient>(*m_service);
        m_owner->signUpWithBusiness("0711222333", "Duka");
    }
    void cleanup()
    {
        m_owner.reset();
        m_service.reset();
    }

    void theFirstClaimTakesTheCart()
    {
        const ApiAnswer held = m_owner->put(path("held-1/"), cart("till-a"));
        QCOMPARE(held.status, 201);
        QCOMPARE(held.object().value("version").toInt(), 1);
        // Sent again after a lost answer: the same cart, once.
        QCOMPARE(m_owner->put(path("held-1/"), cart("till-a")).status, 200);
        QCOMPARE(m_owner->get(path()).list().size(), 1);
        QCOMPARE(
            m_owner->get(path()).list().at(0).toObject().value("body").toObject().value("total_cents").toInt(), 33000);

        const ApiAnswer first = m_owner->post(path("held-1/resume/"), {{"till_device", "till-b"}});
        QCOMPARE(first.status, 200);
        QCOMPARE(first.object().value("body").toObject().value("lines").toArray().size(), 1);
        QVERIFY(!first.object().value("deleted_at").isNull());
        // The till that took it may ask again; another till is refused.
        QCOMPARE(m_owner->post(path("held-1/resume/"), {{"till_device", "till-b"}}).status, 200);
        const ApiAnswer late = m_owner->post(path("held-1/resume/"), {{"till_device", "till-a"}});
        QCOMPARE(late.status, 409);
        QCOMPARE(late.code(), QStringLiteral("HELD_SALE_GONE"));
        QVERIFY(m_owner->get(path()).list().isEmpty());
        // A tombstone with a newer version, for the pulls; a hold sent again does not bring it back.
        QCOMPARE(m_owner->put(path("held-1/"), cart("till-a")).status, 200);
        const QJsonArray since = m_owner->get(path(), QUrlQuery {{"since_version", "1"}}).list();
        QCOMPARE(since.size(), 1);
        QVERIFY(!since.at(0).toObject().value("deleted_at").isNull());
        QCOMPARE(since.at(0).toObject().value("version").toInt(), 2);
        QVERIFY(m_owner->get(path()).list().isEmpty());
        QCOMPARE(m_owner->post(path("unknown/resume/"), {{"till_device", "till-b"}}).status, 404);
    }

    void tillsPushTheirChangesThroughSync()
    {
        const QString sync = QStringLiteral("/sync/held_cart/");
        QJsonObject payload = cart("till-a", "Kamau");
        payload.insert("id", "held-2");
        QCOMPARE(m_owner->post(sync, {{"action", "hold"}, {"payload", payload}}).status, 201);
        QCOMPARE(m_owner->get(path()).list().at(0).toObject().value("name").toString(), QStringLiteral("Kamau"));
        const ApiAnswer discard
            = m_owner->post(sync, {{"action", "discard"}, {"payload", QJsonObject {{"id", "held-2"}}}});
        QCOMPARE(discard.status, 200);
        QVERIFY(m_owner->get(path()).list().isEmpty());
        // Resumed offline on a till after the discard: refused, the till reports it.
        const ApiAnswer resume = m_owner->post(
            sync, {{"action", "resume"}, {"payload", QJsonObject {{"id", "held-2"}, {"till_device", "till-a"}}}});
        QCOMPARE(resume.status, 409);
        QCOMPARE(resume.code(), QStringLiteral("HELD_SALE_GONE"));
        QCOMPARE(m_owner->post(sync, {{"action", "keep"}, {"payload", payload}}).status, 400);
        payload.remove("body");
        QCOMPARE(m_owner->post(sync, {{"action", "hold"}, {"payload", payload}}).status, 400);
    }
};

QTEST_GUILESS_MAIN(tst_ServiceHeldSales)
#include "tst_ServiceHeldSales.moc"
