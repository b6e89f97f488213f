#include "mpesa/DarajaCodes.h"
#include "mpesa/DarajaFormat.h"

#include <QTest>

using namespace tendaro::service;
using namespace tendaro::service::mpesa;

class tst_ServiceMpesa : public QObject
{
    Q_OBJECT

private slots:
    void passwordAndTimestamp_data();
    void passwordAndTimestamp();
    void phoneNormalisation_data();
    void phoneNormalisation();
    void referenceAndAmount_data();
    void referenceAndAmount();
};

void tst_ServiceMpesa::passwordAndTimestamp_data()
{
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<QString>("shortCode");
    QTest::addColumn<QString>("passkey");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("password");
    // Daraja's own sandbox example.
    QTest::newRow("sandbox example")
        << QDateTime(QDate(2016, 2, 16), QTime(13, 56, 27), Qt::UTC) << "174379"
        << "bfb279f9aa9bdbcf158e97dd71a467cd2e0c893059b10f78e6b72ada1ed2c919"
        << "20160216165627"
        << "MTc0Mzc5YmZiMjc5ZjlhYTliZGJjZjE1OGU5N2RkNzFhNDY3Y2QyZTBjODkzMDU5YjEwZjc4ZTZiNzJhZGExZWQyYzkx"
           "OTIwMTYwMjE2MTY1NjI3";
    // Nairobi is already in the new year when UTC is not.
    QTest::newRow("past midnight in Nairobi")
        << QDateTime(QDate(2026, 12, 31), QTime(22, 30, 5), Qt::UTC) << "5123456"
        << "key"
        << "20270101013005" << QString::fromLatin1(QByteArray("5123456key20270101013005").toBase64());
}

void tst_ServiceMpesa::passwordAndTimestamp()
{
    QFETCH(QDateTime, utc);
    QFETCH(QString, shortCode);
    QFETCH(QString, passkey);
    QFETCH(QString, stamp);
    QFETCH(QString, password);
    QCOMPARE(timestamp(utc), stamp);
    QCOMPARE(mpesa::password(shortCode, passkey, stamp), password);
}

void tst_ServiceMpesa::phoneNormalisation_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("msisdn");
    QTest::newRow("07") << "0712345678"
                        << "254712345678";
    QTest::newRow("01") << "0112345678"
                        << "254112345678";
    QTest::newRow("+254") << "+254712345678"
                          << "254712345678";
    QTest::newRow("254 with spaces") << "254 712 345 678"
                                     << "254712345678";
    QTest::newRow("dashes") << "0712-345-678"
                            << "254712345678";
    QTest::newRow("landline prefix") << "0201234567"
                                     << "";
    QTest::newRow("08") << "0812345678"
                        << "";
    QTest::newRow("one digit short") << "071234567"
                                     << "";
    QTest::newRow("one digit long") << "07123456789"
                                    << "";
    QTest::newRow("Tanzania") << "+255712345678"
                              << "";
    QTest::newRow("no prefix") << "712345678"
                               << "";
    QTest::newRow("letter") << "07a2345678"
                            << "";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_ServiceMpesa::phoneNormalisation()
{
    QFETCH(QString, typed);
    QFETCH(QString, msisdn);
    QCOMPARE(mpesa::msisdn(typed), msisdn);
}

void tst_ServiceMpesa::referenceAndAmount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<qint64>("shillings"); // 0: refused
    QTest::newRow("receipt number") << "01-000123"
                                    << "01000123" << qint64(15000) << qint64(150);
    QTest::newRow("uuid keeps its end") << "3f2b8c1e-0d4a-4e5b-9c7d-1a2b3c4d5e6f"
                                        << "1A2B3C4D5E6F" << qint64(100) << qint64(1);
    QTest::newRow("nothing usable") << "--"
                                    << "SALE" << qint64(25000000) << qint64(250000);
    QTest::newRow("cents refused") << "x"
                                   << "X" << qint64(15050) << qint64(0);
    QTest::newRow("nothing to pay") << "x"
                                    << "X" << qint64(0) << qint64(0);
    QTest::newRow("over one payment") << "x"
                                      << "X" << qint64(25000100) << qint64(0);
}

void tst_ServiceMpesa::referenceAndAmount()
{
    QFETCH(QString, text);
    QFETCH(QString, reference);
    QFETCH(qint64, cents);
    QFETCH(qint64, shillings);
    QCOMPARE(accountReference(text), reference);
    QVERIFY(accountReference(text).size() <= kAccountReferenceMax);
    QCOMPARE(wholeShillings(cents).value_or(0), shillings);
}

QTEST_GUILESS_MAIN(tst_ServiceMpesa)
#include "tst_ServiceMpesa.moc"
