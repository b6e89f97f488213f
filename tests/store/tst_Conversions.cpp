/*
 * Pins down how JSON values, variant rows and exceptions become text, numbers, money, ids and
 * messages, mostly through tables of input and expected result. Many rows exist to separate
 * neighbouring cases: absent from null, empty from missing, zero or false from no value. Time and
 * ids come from the replaceable instances behind Clock and UuidSource; tests install local objects
 * there, and cleanup() takes them out again.
 */
#include "platform/Clock.h"
#include "records/Conversions.h"
#include "records/Error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

#include <stdexcept>

using namespace tendaro;

// QTest::addColumn and QFETCH need their type registered as a metatype, and Qt does not do this
// for std::exception_ptr by itself.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {
// Undefined is what QJsonObject::value gives for a key that is not there, whereas Null is a key
// present with the value null. Several conversions treat the two differently.
const QJsonValue kAbsent(QJsonValue::Undefined);
const QJsonValue kNull(QJsonValue::Null);

// Works for objects only: object() on any other document gives an empty object, so a list passed
// here would lose its contents.
QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}
} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once per row,
// where QFETCH reads the columns by name.
class tst_Conversions : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test and data row, even a failed one. The installed clock and id source are
    // locals of the test, so without this reset the global pointers would outlive them.
    void cleanup()
    {
        Clock::setInstance(nullptr);
        UuidSource::setInstance(nullptr);
    }

    void toText_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");

        QTest::newRow("absent gives default") << kAbsent << "-"
                                              << "-";
        QTest::newRow("null gives default") << kNull << "-"
                                            << "-";
        // A null QString and "" compare equal, so this row says that no fallback yields empty
        // text, not which of the two kinds it is.
        QTest::newRow("absent, no default") << kAbsent << QString() << "";
        QTest::newRow("empty text stays empty") << QJsonValue("") << "-"
                                                << "";
        QTest::newRow("text as is") << QJsonValue(" Tea ") << ""
                                    << " Tea ";
        QTest::newRow("whole number") << QJsonValue(100) << ""
                                      << "100";
        QTest::newRow("fraction") << QJsonValue(12.5) << ""
                                  << "12.5";
        // The double nearest to 0.1 + 0.2 needs 17 digits to read back as the same value; shorter
        // output such as "0.3" would name another number.
        QTest::newRow("shortest round trip") << QJsonValue(0.1 + 0.2) << ""
                                             << "0.30000000000000004";
        QTest::newRow("negative zero") << QJsonValue(-0.0) << ""
                                       << "0";
        // QString::number with its default of six digits would give "1.23457e+11" here, so the
        // conversion must ask for enough digits and avoid the exponent.
        QTest::newRow("large number keeps digits") << QJsonValue(123456789012.0) << ""
                                                   << "123456789012";
        QTest::newRow("zero is not absent") << QJsonValue(0) << "-"
                                            << "0";
        QTest::newRow("true") << QJsonValue(true) << ""
                              << "true";
        QTest::newRow("false is not absent") << QJsonValue(false) << "-"
                                             << "false";
    }
    void toText()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        // The prefix is needed because inside the class the plain name finds the slot toText() and
        // the lookup stops there. The same holds for the other tests named after their function.
        QCOMPARE(tendaro::toText(value, fallback), expected);
    }

    void toNumber_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<double>("expected");

        // The default is 7 in every row so that "gave the default" shows.
        QTest::newRow("absent gives default") << kAbsent << 7.0;
        // Unlike in toText, null does not take the default: it reads as 0, as empty and blank text
        // do. Only an absent value and input that is no number give 7.
        QTest::newRow("null reads as 0") << kNull << 0.0;
        QTest::newRow("empty text reads as 0") << QJsonValue("") << 0.0;
        QTest::newRow("blank text reads as 0") << QJsonValue("   ") << 0.0;
        QTest::newRow("number") << QJsonValue(12.5) << 12.5;
        QTest::newRow("decimal text with blanks") << QJsonValue("  12.50 ") << 12.5;
        QTest::newRow("negative text") << QJsonValue("-3") << -3.0;
        QTest::newRow("exponent text") << QJsonValue("1e3") << 1000.0;
        // Plain decimals take a short way; these are its edges.
        QTest::newRow("leading zeros") << QJsonValue("0012.50") << 12.5;
        QTest::newRow("no whole part") << QJsonValue(".5") << 0.5;
        QTest::newRow("no fraction") << QJsonValue("5.") << 5.0;
        QTest::newRow("plus sign") << QJsonValue("+3") << 3.0;
        // A sign without a digit is not a number, although text of blanks alone counts as 0.
        QTest::newRow("a sign alone gives default") << QJsonValue("-") << 7.0;
        QTest::newRow("two points give default") << QJsonValue("1.2.3") << 7.0;
        QTest::newRow("two signs give default") << QJsonValue("--1") << 7.0;
        QTest::newRow("sign inside gives default") << QJsonValue("1-2") << 7.0;
        QTest::newRow("true") << QJsonValue(true) << 1.0;
        QTest::newRow("false") << QJsonValue(false) << 0.0;
        QTest::newRow("words give default") << QJsonValue("abc") << 7.0;
        // The whole text has to be a number. Reading the leading digits and returning 12 would be
        // wrong, just as "1,000" below must not become 1.
        QTest::newRow("trailing junk gives default") << QJsonValue("12kg") << 7.0;
        QTest::newRow("thousands separator gives default") << QJsonValue("1,000") << 7.0;
        QTest::newRow("infinity gives default") << QJsonValue("Infinity") << 7.0;
        QTest::newRow("list gives default") << QJsonValue(QJsonArray {1}) << 7.0;
        QTest::newRow("object gives default") << json("{\"a\":1}") << 7.0;
    }
    void toNumber()
    {
        QFETCH(QJsonValue, value);
        QFETCH(double, expected);
        QCOMPARE(tendaro::toNumber(value, 7), expected);
    }

    // Without a second argument the default is 0, for an absent value and for unreadable text
    // alike.
    void toNumberDefaultsToZero()
    {
        QCOMPARE(tendaro::toNumber(kAbsent), 0.0);
        QCOMPARE(tendaro::toNumber(QJsonValue("x")), 0.0);
    }

    void formatMoney_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");

        QTest::newRow("zero") << 0.0 << "0.00";
        QTest::newRow("whole") << 100.0 << "100.00";
        QTest::newRow("one decimal") << 12.5 << "12.50";
        // 0.125 is exact in binary, so it is a true tie; rounding half to even would give 0.12.
        QTest::newRow("exact half rounds up") << 0.125 << "0.13";
        // 1.005 is stored as 1.00499999...; cashiers expect 1.01.
        QTest::newRow("decimal half rounds up") << 1.005 << "1.01";
        // The stored double lies just below 2.675, so rounding the binary value directly would
        // give 2.67. The result has to follow the decimal number as written.
        QTest::newRow("2.675") << 2.675 << "2.68";
        QTest::newRow("below half rounds down") << 1.004 << "1.00";
        // Rounding up has to carry through both nines into the whole part: 99.995 becomes 100.00.
        QTest::newRow("carry into whole part") << 99.995 << "100.00";
        QTest::newRow("float noise") << 0.1 + 0.2 << "0.30";
        // 3 * 0.333 is about 0.999, which rounds up to a full 1.00.
        QTest::newRow("three thirds") << 3 * 0.333 << "1.00";
        // Halves round by size and the sign is kept, so -1.005 mirrors 1.005. Rounding halves
        // towards plus infinity would give -1.00.
        QTest::newRow("negative half away from zero") << -1.005 << "-1.01";
        QTest::newRow("negative") << -12.5 << "-12.50";
        // The sign has to follow the rounded value: -0.001 rounds to zero, and "-0.00" must not
        // appear.
        QTest::newRow("tiny negative is zero, unsigned") << -0.001 << "0.00";
        QTest::newRow("large") << 1234567.891 << "1234567.89";
    }
    void formatMoney()
    {
        QFETCH(double, amount);
        QFETCH(QString, expected);
        QCOMPARE(tendaro::formatMoney(amount), expected);
    }

    void nowIsoIsUtcWithMilliseconds_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");

        // 45 milliseconds must be padded to ".045"; unpadded, ".45" would read as 450
        // milliseconds.
        QTest::newRow("utc") << QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 45), QTimeZone::utc())
                             << "2024-03-05T07:08:09.045Z";
        QTest::newRow("whole second keeps .000")
            << QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), QTimeZone::utc()) << "2024-03-05T07:08:09.000Z";
        // 01:00 at three hours ahead of UTC is 22:00 on the day before, so the date changes from
        // the 5th to the 4th along with the hour.
        QTest::newRow("Nairobi time converted")
            << QDateTime(QDate(2024, 3, 5), QTime(1, 0, 0, 5), QTimeZone(3 * 3600)) << "2024-03-04T22:00:00.005Z";
    }
    void nowIsoIsUtcWithMilliseconds()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        FixedClock clock(now);
        Clock::setInstance(&clock);
        QCOMPARE(nowIso(), expected);
    }

    // The presence of the "data" key decides, not its value: {"data":null} gives null and not the
    // outer object. A value without that key, a list included, comes back unchanged.
    void unwrapData()
    {
        QCOMPARE(tendaro::unwrapData(json(R"({"data":{"id":1}})")), json(R"({"id":1})"));
        QCOMPARE(tendaro::unwrapData(json(R"({"data":null})")), kNull);
        QCOMPARE(tendaro::unwrapData(json(R"({"id":1})")), json(R"({"id":1})"));
        QCOMPARE(tendaro::unwrapData(QJsonValue(QJsonArray {1, 2})), QJsonValue(QJsonArray {1, 2}));
    }

    void extractList_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QJsonArray>("expected");

        const QJsonArray one {1};
        QTest::newRow("bare list") << QByteArray("[1]") << one;
        QTest::newRow("data list") << QByteArray(R"({"data":[1]})") << one;
        QTest::newRow("results") << QByteArray(R"({"results":[1],"count":1})") << one;
        // The search goes one level down: "data" holds an object here, and the list is found under
        // a known key inside it.
        QTest::newRow("items inside data") << QByteArray(R"({"data":{"items":[1]}})") << one;
        // "results" holds text and is passed over, then "rows" wins over "records". QJsonObject
        // keeps its keys sorted, which would put "records" first, so the function must follow an
        // order of its own.
        QTest::newRow("first key holding a list") << QByteArray(R"({"results":"no","rows":[1],"records":[2]})") << one;
        QTest::newRow("records") << QByteArray(R"({"records":[1]})") << one;
        QTest::newRow("no list") << QByteArray(R"({"detail":"x"})") << QJsonArray();
        QTest::newRow("not an object") << QByteArray("\"text\"") << QJsonArray();
    }
    void extractList()
    {
        QFETCH(QByteArray, body);
        QFETCH(QJsonArray, expected);
        // QJsonDocument::fromJson accepts only an object or a list at the top level. Wrapping the
        // body in brackets lets a bare text through as well, and at(0) takes the body out again.
        const QJsonDocument document = QJsonDocument::fromJson("[" + body + "]");
        QCOMPARE(tendaro::extractList(document.array().at(0)), expected);
    }

    void newLocalId()
    {
        // One counter serves all prefixes: the sale takes number 1 and the product number 2.
        SequenceUuidSource uuids;
        UuidSource::setInstance(&uuids);
        QCOMPARE(
            tendaro::newLocalId(QStringLiteral("sale")), QStringLiteral("sale-00000000-0000-4000-8000-000000000001"));
        QCOMPARE(
            tendaro::newLocalId(QStringLiteral("prod")), QStringLiteral("prod-00000000-0000-4000-8000-000000000002"));

        // With null set, ids come from the standard source again. These are random, so only their
        // shape can be tested: the 4 opening the third group is the UUID version, and 8, 9, a or b
        // opening the fourth is the variant.
        UuidSource::setInstance(nullptr);
        const QRegularExpression shape(
            QStringLiteral("^cust-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        const QString first = tendaro::newLocalId(QStringLiteral("cust"));
        QVERIFY2(shape.match(first).hasMatch(), qPrintable(first));
        QVERIFY(first != tendaro::newLocalId(QStringLiteral("cust")));
    }

    // The second argument names the columns to turn into booleans. SQLite-style 0 and 1 in other
    // columns must stay numbers, so "count" with the same value 0 is the counter-example.
    void rowToJson()
    {
        const QVariantMap row {
            {QStringLiteral("name"), QStringLiteral("Tea")},
            {QStringLiteral("stock_qty"), 2.5},
            {QStringLiteral("server_id"), QVariant()},
            {QStringLiteral("is_active"), 0},
            {QStringLiteral("is_trackable"), 1},
            {QStringLiteral("count"), 0},
        };
        const QJsonObject object
            = tendaro::rowToJson(row, {QStringLiteral("is_active"), QStringLiteral("is_trackable")});
        QCOMPARE(object.value(QLatin1String("name")), QJsonValue("Tea"));
        QCOMPARE(object.value(QLatin1String("stock_qty")), QJsonValue(2.5));
        // An empty QVariant must become null with its key kept. If the key were dropped, value()
        // would give Undefined, which does not equal kNull.
        QCOMPARE(object.value(QLatin1String("server_id")), kNull);
        QCOMPARE(object.value(QLatin1String("is_active")), QJsonValue(false));
        QCOMPARE(object.value(QLatin1String("is_trackable")), QJsonValue(true));
        QCOMPARE(object.value(QLatin1String("count")), QJsonValue(0)); // not a flag column
    }

    void errorNames()
    {
        const NeedsConnectionError offline;
        QCOMPARE(offline.name(), QStringLiteral("NeedsConnectionError"));
        QCOMPARE(offline.message(), QStringLiteral("This action needs a connection."));
        // what() carries the message as UTF-8, so code that knows only std::exception sees the
        // same text.
        QCOMPARE(QString::fromUtf8(offline.what()), offline.message());
        QCOMPARE(Error(QStringLiteral("Product not found")).name(), QStringLiteral("Error"));
    }

    void errorTextOfExceptions_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("expected");

        // errorText adds a second sentence for this type; message() itself holds just the first,
        // as errorNames checks.
        QTest::newRow("needs connection") << std::make_exception_ptr(NeedsConnectionError())
                                          << "This action needs a connection. Saved records stay on this till.";
        QTest::newRow("own error") << std::make_exception_ptr(Error(QStringLiteral("Choose a business first.")))
                                   << "Choose a business first.";
        QTest::newRow("own error, no message") << std::make_exception_ptr(Error(QString())) << "Something went wrong";
        QTest::newRow("standard error") << std::make_exception_ptr(std::runtime_error("disk full")) << "disk full";
        // A thrown QString is used as the message itself, while another type such as the int below
        // gets the general text.
        QTest::newRow("thrown text") << std::make_exception_ptr(QStringLiteral("Plain")) << "Plain";
        QTest::newRow("thrown number") << std::make_exception_ptr(42) << "Something went wrong";
        // Rethrowing a null exception_ptr is undefined behaviour, so this case needs an answer
        // that does not depend on a rethrow.
        QTest::newRow("nothing") << std::exception_ptr() << "Something went wrong";
    }
    void errorTextOfExceptions()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, expected);
        QCOMPARE(errorText(error), expected);
    }

    void errorTextOfValues_data()
    {
        QTest::addColumn<QJsonValue>("error");
        QTest::addColumn<QString>("expected");

        QTest::newRow("text as is") << QJsonValue("Offline") << "Offline";
        QTest::newRow("detail before message") << json(R"({"detail":"D","message":"M"})") << "D";
        QTest::newRow("message") << json(R"({"message":"M"})") << "M";
        // A "detail" that is not text is skipped, not converted: the result is "M" and not "5".
        QTest::newRow("detail that is not text") << json(R"({"detail":5,"message":"M"})") << "M";
        QTest::newRow("object without either") << json(R"({"code":"x"})") << "Something went wrong";
        QTest::newRow("number") << QJsonValue(42) << "Something went wrong";
        QTest::newRow("null") << kNull << "Something went wrong";
    }
    void errorTextOfValues()
    {
        QFETCH(QJsonValue, error);
        QFETCH(QString, expected);
        // The same name as for exceptions; the static type of the argument, QJsonValue here, picks
        // the overload.
        QCOMPARE(errorText(error), expected);
    }
};

QTEST_GUILESS_MAIN(tst_Conversions)
#include "tst_Conversions.moc"
