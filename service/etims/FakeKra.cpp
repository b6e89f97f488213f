#include "FakeKra.h"

#include "EtimsCodes.h"
#include "EtimsDocument.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace tendaro::service::etims {

namespace {

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toOffsetFromUtc(3 * 3600).toString(QStringLiteral("yyyyMMddHHmmss"));
}

bool isDateTime(const QJsonValue &value)
{
    const QString text = value.toString();
    return text.size() == 14 && QDateTime::fromString(text, QStringLiteral("yyyyMMddHHmmss")).isValid();
}

bool isWholeNumber(const QJsonValue &value)
{
    return value.isDouble() && value.toDouble() == double(qint64(value.toDouble()));
}

// The tax inside a tax-inclusive amount, halves away from zero, as the tills work it.
qint64 taxInside(qint64 total, int rate)
{
    const qint64 scaled = total * rate;
    const qint64 divisor = 100 + rate;
    return (2 * scaled + (scaled >= 0 ? divisor : -divisor)) / (2 * divisor);
}

QString branchKey(const QJsonObject &body)
{
    return body.value(QStringLiteral("tin")).toString() + QLatin1Char('/')
        + body.value(QStringLiteral("bhfId")).toString();
}

} // namespace

FakeKra::FakeKra(QString communicationKey, QObject *parent)
    : QObject(parent)
    , m_key(std::move(communicationKey))
    , m_controlUnitId(
          QStringLiteral("KRACU0100%1").arg(QRandomGenerator::global()->bounded(100000), 6, 10, QLatin1Char('0')))
{
}

FakeKra::~FakeKra() = default;

void FakeKra::script(Next next, QString code, QString message)
{
    m_script.push_back(Step {next, std::move(code), std::move(message)});
}

QJsonObject FakeKra::refusal(const QString &code, const QString &message) const
{
    return QJsonObject {{QStringLiteral("resultCd"), code}, {QStringLiteral("resultMsg"), message},
        {QStringLiteral("resultDt"), nowText()}, {QStringLiteral("data"), QJsonValue::Null}};
}

QString FakeKra::check(const QJsonObject &body, QString *code) const
{
    static const QStringList required {QStringLiteral("tin"), QStringLiteral("bhfId"), QStringLiteral("invcNo"),
        QStringLiteral("orgInvcNo"), QStringLiteral("salesTyCd"), QStringLiteral("rcptTyCd"), QStringLiteral("pmtTyCd"),
        QStringLiteral("salesSttsCd"), QStringLiteral("cfmDt"), QStringLiteral("salesDt"), QStringLiteral("totItemCnt"),
        QStringLiteral("totTaxblAmt"), QStringLiteral("totTaxAmt"), QStringLiteral("totAmt"),
        QStringLiteral("itemList")};
    for (const QString &field : required) {
        if (!body.contains(field) || body.value(field).isNull()) {
            *code = kResultMissingField;
            return QStringLiteral("%1 is required").arg(field);
        }
    }
    for (QChar band : kBandLetters) {
        for (const QString &prefix : {QStringLiteral("taxblAmt"), QStringLiteral("taxRt"), QStringLiteral("taxAmt")}) {
            if (!body.value(prefix + band).isDouble()) {
                *code = kResultMissingField;
                return QStringLiteral("%1%2 is required").arg(prefix, band);
            }
        }
    }

    *code = kResultBadFormat;
    static const QRegularExpression pin(QStringLiteral("^[AP][0-9]{9}[A-Z]$"));
    if (!pin.match(body.value(QStringLiteral("tin")).toString()).hasMatch())
        return QStringLiteral("tin is not a KRA PIN");
    const QString customer = body.value(QStringLiteral("custTin")).toString();
    if (!customer.isEmpty() && !pin.match(customer).hasMatch())
        return QStringLiteral("custTin is not a KRA PIN");
    static const QRegularExpression bhf(QStringLiteral("^[0-9]{2}$"));
    if (!bhf.match(body.value(QStringLiteral("bhfId")).toString()).hasMatch())
        return QStringLiteral("bhfId must be two digits");
    if (!isWholeNumber(body.value(QStringLiteral("invcNo"))) || body.value(QStringLiteral("invcNo")).toDouble() < 1)
        return QStringLiteral("invcNo must be a whole number from 1");
    const QString type = body.value(QStringLiteral("rcptTyCd")).toString();
    if (type != kReceiptSale && type != kReceiptRefund)
        return QStringLiteral("rcptTyCd must be S or R");
    if (!isPaymentTypeCode(body.value(QStringLiteral("pmtTyCd")).toString()))
        return QStringLiteral("pmtTyCd is not a payment type code");
    if (!isDateTime(body.value(QStringLiteral("cfmDt"))))
        return QStringLiteral("cfmDt must be yyyyMMddHHmmss");
    const QString salesDate = body.value(QStringLiteral("salesDt")).toString();
    if (salesDate.size() != 8 || !QDate::fromString(salesDate, QStringLiteral("yyyyMMdd")).isValid())
        return QStringLiteral("salesDt must be yyyyMMdd");
    if (type == kReceiptRefund) {
        if (!isRefundReasonCode(body.value(QStringLiteral("rfdRsnCd")).toString()))
            return QStringLiteral("rfdRsnCd is required on a refund");
        if (!isWholeNumber(body.value(QStringLiteral("orgInvcNo")))
            || body.value(QStringLiteral("orgInvcNo")).toDouble() < 1)
            return QStringLiteral("orgInvcNo is required on a refund");
    }

    const QJsonArray items = body.value(QStringLiteral("itemList")).toArray();
    if (items.isEmpty())
        return QStringLiteral("itemList is empty");
    *code = kResultBadArithmetic;
    if (body.value(QStringLiteral("totItemCnt")).toInt() != items.size())
        return QStringLiteral("totItemCnt is not the number of items");
    QHash<QChar, qint64> taxable;
    QHash<QChar, qint64> tax;
    for (int index = 0; index < items.size(); ++index) {
        const QJsonObject item = items.at(index).toObject();
        const QString band = item.value(QStringLiteral("taxTyCd")).toString();
        if (band.size() != 1 || !kBandLetters.contains(band)) {
            *code = kResultBadFormat;
            return QStringLiteral("item %1: taxTyCd must be A to E").arg(index + 1);
        }
        if (item.value(QStringLiteral("itemSeq")).toInt() != index + 1) {
            *code = kResultBadFormat;
            return QStringLiteral("item %1: itemSeq out of order").arg(index + 1);
        }
        const qint64 supply = cents(item.value(QStringLiteral("splyAmt")).toDouble());
        const qint64 discount = cents(item.value(QStringLiteral("dcAmt")).toDouble());
        const qint64 lineTaxable = cents(item.value(QStringLiteral("taxblAmt")).toDouble());
        const qint64 lineTax = cents(item.value(QStringLiteral("taxAmt")).toDouble());
        const qint64 lineTotal = cents(item.value(QStringLiteral("totAmt")).toDouble());
        if (supply - discount != lineTaxable)
            return QStringLiteral("item %1: taxblAmt is not splyAmt less dcAmt").arg(index + 1);
        if (lineTotal != lineTaxable)
            return QStringLiteral("item %1: totAmt is not taxblAmt").arg(index + 1);
        if (qAbs(taxInside(lineTaxable, bandRate(band.at(0))) - lineTax) > 1)
            return QStringLiteral("item %1: taxAmt is not band %2's tax").arg(index + 1).arg(band);
        taxable[band.at(0)] += lineTaxable;
        tax[band.at(0)] += lineTax;
    }
    qint64 allTaxable = 0;
    qint64 allTax = 0;
    for (QChar band : kBandLetters) {
        if (body.value(QStringLiteral("taxRt") + band).toDouble() != bandRate(band))
            return QStringLiteral("taxRt%1 must be %2").arg(band).arg(bandRate(band));
        if (cents(body.value(QStringLiteral("taxblAmt") + band).toDouble()) != taxable.value(band))
            return QStringLiteral("taxblAmt%1 is not the sum of its items").arg(band);
        if (cents(body.value(QStringLiteral("taxAmt") + band).toDouble()) != tax.value(band))
            return QStringLiteral("taxAmt%1 is not the sum of its items").arg(band);
        allTaxable += taxable.value(band);
        allTax += tax.value(band);
    }
    if (cents(body.value(QStringLiteral("totTaxblAmt")).toDouble()) != allTaxable)
        return QStringLiteral("totTaxblAmt is not the sum of the bands");
    if (cents(body.value(QStringLiteral("totTaxAmt")).toDouble()) != allTax)
        return QStringLiteral("totTaxAmt is not the sum of the bands");
    if (cents(body.value(QStringLiteral("totAmt")).toDouble()) != allTaxable)
        return QStringLiteral("totAmt is not the sum of the items");

    const QString branch = branchKey(body);
    const qint64 number = qint64(body.value(QStringLiteral("invcNo")).toDouble());
    if (number != m_lastNumber.value(branch) + 1) {
        *code = kResultOutOfSequence;
        return QStringLiteral("invcNo %1 is not the next invoice number %2")
            .arg(number)
            .arg(m_lastNumber.value(branch) + 1);
    }
    if (type == kReceiptRefund) {
        const auto original
            = m_signed.value(branch).constFind(qint64(body.value(QStringLiteral("orgInvcNo")).toDouble()));
        if (original == m_signed.value(branch).constEnd()
            || original->body.value(QStringLiteral("rcptTyCd")).toString() != kReceiptSale) {
            *code = kResultUnknownOriginal;
            return QStringLiteral("orgInvcNo names no signed sale");
        }
    }
    code->clear();
    return {};
}

QJsonObject FakeKra::sign(const QJsonObject &body)
{
    const QString branch = branchKey(body);
    const qint64 number = qint64(body.value(QStringLiteral("invcNo")).toDouble());
    const QByteArray canonical = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const QByteArray digest
        = QCryptographicHash::hash(m_controlUnitId.toUtf8() + canonical, QCryptographicHash::Sha256).toHex().toUpper();
    m_lastNumber[branch] = number;
    const qint64 receipt = ++m_receipts[branch];
    ++m_allReceipts;
    ++m_signedCount;
    const QJsonObject answer {
        {QStringLiteral("resultCd"), kResultOk},
        {QStringLiteral("resultMsg"), QStringLiteral("It is succeeded")},
        {QStringLiteral("resultDt"), nowText()},
        {QStringLiteral("data"),
            QJsonObject {{QStringLiteral("sdcId"), m_controlUnitId}, {QStringLiteral("curRcptNo"), receipt},
                {QStringLiteral("totRcptNo"), m_allReceipts},
                {QStringLiteral("intrlData"), QString::fromLatin1(digest.left(26))},
                {QStringLiteral("rcptSign"), QString::fromLatin1(digest.mid(26, 16))},
                {QStringLiteral("sdcDateTime"), nowText()}}},
    };
    m_signed[branch].insert(number, Signed {body, answer});
    return answer;
}

QJsonObject FakeKra::handle(const QJsonObject &body)
{
    ++m_requests;
    if (m_repeat) {
        const QJsonObject repeated = *m_repeat;
        m_repeat.reset();
        return repeated;
    }
    Step step;
    if (!m_script.empty()) {
        step = m_script.front();
        m_script.pop_front();
    }
    if (step.next == Next::Refuse)
        return refusal(step.code.isEmpty() ? kResultRefused : step.code, step.message);
    if (step.next == Next::TimeOut)
        return {};

    // A resend of what it signed is answered as the first time; another body under a signed number is not.
    const auto branch = m_signed.constFind(branchKey(body));
    if (branch != m_signed.constEnd()) {
        const auto earlier = branch->constFind(qint64(body.value(QStringLiteral("invcNo")).toDouble()));
        if (earlier != branch->constEnd()) {
            if (earlier->body == body)
                return earlier->answer;
            return refusal(
                kResultDuplicate, QStringLiteral("invcNo %1 was signed for another invoice").arg(earlier.key()));
        }
    }
    QString code;
    const QString problem = check(body, &code);
    if (!problem.isEmpty())
        return refusal(code, problem);
    const QJsonObject answer = sign(body);
    if (step.next == Next::LoseAnswer)
        return {};
    if (step.next == Next::AnswerTwice)
        m_repeat = answer;
    return answer;
}

quint16 FakeKra::listen()
{
    m_server = std::make_unique<HttpServer>(
        HttpLimits {}, [](const QByteArray &, const QString &, const QByteArray &) { return qint64(1024 * 1024); },
        [this](RawRequest request, HttpServer::Answer answer) { serve(std::move(request), std::move(answer)); });
    return m_server->listen(QHostAddress::LocalHost, 0);
}

void FakeKra::serve(RawRequest request, HttpServer::Answer answer)
{
    if (request.method != QLatin1String("POST") || !request.path.endsWith(QLatin1String("/saveTrnsSalesOsdc"))) {
        answer(Reply {404, refusal(kResultBadFormat, QStringLiteral("no such operation")), {}, {}});
        return;
    }
    if (QString::fromUtf8(request.headers.value("cmckey")) != m_key) {
        answer(
            Reply {200, refusal(kResultBadKey, QStringLiteral("the communication key is not this device's")), {}, {}});
        return;
    }
    QJsonObject body = QJsonDocument::fromJson(request.body).object();
    // KRA reads the branch from the headers as well as the body.
    if (QString::fromUtf8(request.headers.value("tin")) != body.value(QStringLiteral("tin")).toString()
        || QString::fromUtf8(request.headers.value("bhfid")) != body.value(QStringLiteral("bhfId")).toString()) {
        answer(Reply {200, refusal(kResultBadFormat, QStringLiteral("tin and bhfId differ from the headers")), {}, {}});
        return;
    }
    const QJsonObject result = handle(body);
    if (result.isEmpty()) {
        m_held.push_back(std::move(answer));
        return;
    }
    answer(Reply {200, result, {}, {}});
}

} // namespace tendaro::service::etims
