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

const QRegularExpression &pinPattern()
{
    static const QRegularExpression pin(QStringLiteral("^[AP][0-9]{9}[A-Z]$"));
    return pin;
}

const QRegularExpression &branchPattern()
{
    static const QRegularExpression bhf(QStringLiteral("^[0-9]{2}$"));
    return bhf;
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
    const QRegularExpression &pin = pinPattern();
    if (!pin.match(body.value(QStringLiteral("tin")).toString()).hasMatch())
        return QStringLiteral("tin is not a KRA PIN");
    const QString customer = body.value(QStringLiteral("custTin")).toString();
    if (!customer.isEmpty() && !pin.match(customer).hasMatch())
        return QStringLiteral("custTin is not a KRA PIN");
    if (!branchPattern().match(body.value(QStringLiteral("bhfId")).toString()).hasMatch())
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

QJsonObject FakeKra::ok(const QJsonValue &data) const
{
    return QJsonObject {{QStringLiteral("resultCd"), kResultOk}, {QStringLiteral("resultMsg"), QStringLiteral("It is succeeded")},
        {QStringLiteral("resultDt"), nowText()}, {QStringLiteral("data"), data}};
}

QJsonObject FakeKra::handle(const QJsonObject &body)
{
    return handle(kOpSale, body);
}

QJsonObject FakeKra::handle(const QString &operation, const QJsonObject &body, const Branch &branch)
{
    ++m_requests;
    ++m_requestsByOperation[operation];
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

    const QString key = branch.tin.isEmpty() ? branchKey(body) : branch.tin + QLatin1Char('/') + branch.bhfId;
    QJsonObject answer;
    if (operation == kOpSale)
        answer = sale(body);
    else if (operation == kOpInitialise)
        answer = initialise(body, key);
    else if (operation == kOpCodeList || operation == kOpItemClasses) {
        if (!isDateTime(body.value(QStringLiteral("lastReqDt"))))
            answer = refusal(kResultBadFormat, QStringLiteral("lastReqDt must be yyyyMMddHHmmss"));
        else
            answer = ok(operation == kOpCodeList ? codeLists() : itemClasses());
    } else if (operation == kOpSaveItem)
        answer = saveItem(body, key);
    else if (operation == kOpStockMovement)
        answer = insertStock(body, key);
    else if (operation == kOpStockMaster)
        answer = saveStockMaster(body, key);
    else
        answer = refusal(kResultBadFormat, QStringLiteral("no such operation"));

    if (step.next == Next::LoseAnswer)
        return {};
    if (step.next == Next::AnswerTwice)
        m_repeat = answer;
    return answer;
}

QJsonObject FakeKra::sale(const QJsonObject &body)
{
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
    const QString missing = unregisteredItem(body.value(QStringLiteral("itemList")).toArray(), branchKey(body));
    if (!missing.isEmpty())
        return refusal(kResultUnknownItem, missing);
    return sign(body);
}

QJsonObject FakeKra::initialise(const QJsonObject &body, const QString &branch)
{
    for (const QString &field : {QStringLiteral("tin"), QStringLiteral("bhfId"), QStringLiteral("dvcSrlNo")}) {
        if (body.value(field).toString().isEmpty())
            return refusal(kResultMissingField, QStringLiteral("%1 is required").arg(field));
    }
    if (!pinPattern().match(body.value(QStringLiteral("tin")).toString()).hasMatch())
        return refusal(kResultBadFormat, QStringLiteral("tin is not a KRA PIN"));
    if (!branchPattern().match(body.value(QStringLiteral("bhfId")).toString()).hasMatch())
        return refusal(kResultBadFormat, QStringLiteral("bhfId must be two digits"));
    const QString serial = body.value(QStringLiteral("dvcSrlNo")).toString();
    if (serial.size() > 100)
        return refusal(kResultBadFormat, QStringLiteral("dvcSrlNo is longer than 100 characters"));
    m_devices.insert(branch, serial);
    return ok(QJsonObject {{QStringLiteral("info"),
        QJsonObject {{QStringLiteral("tin"), body.value(QStringLiteral("tin"))},
            {QStringLiteral("taxprNm"), QStringLiteral("Fake taxpayer")},
            {QStringLiteral("bhfId"), body.value(QStringLiteral("bhfId"))},
            {QStringLiteral("bhfNm"), QStringLiteral("Headquarter")}, {QStringLiteral("hqYn"), QStringLiteral("Y")},
            {QStringLiteral("dvcId"), serial}, {QStringLiteral("sdcId"), m_controlUnitId},
            {QStringLiteral("mrcNo"), QStringLiteral("WIS00000001")}, {QStringLiteral("cmcKey"), m_key},
            {QStringLiteral("lastSaleInvcNo"), m_lastNumber.value(branch)}}}});
}

QJsonObject FakeKra::codeLists()
{
    const auto detail = [](const QString &code, const QString &name) {
        return QJsonObject {{QStringLiteral("cd"), code}, {QStringLiteral("cdNm"), name}, {QStringLiteral("useYn"), QStringLiteral("Y")}};
    };
    const auto cls = [](const QString &code, const QString &name, const QJsonArray &details) {
        return QJsonObject {{QStringLiteral("cdCls"), code}, {QStringLiteral("cdClsNm"), name},
            {QStringLiteral("useYn"), QStringLiteral("Y")}, {QStringLiteral("dtlList"), details}};
    };
    QJsonArray taxTypes;
    for (QChar band : kBandLetters)
        taxTypes.append(detail(QString(band), QStringLiteral("%1 %2%").arg(band).arg(bandRate(band))));
    return QJsonObject {{QStringLiteral("clsList"),
        QJsonArray {cls(QStringLiteral("04"), QStringLiteral("Taxation Type"), taxTypes),
            cls(QStringLiteral("07"), QStringLiteral("Payment Type"),
                {detail(QStringLiteral("01"), QStringLiteral("CASH")), detail(QStringLiteral("02"), QStringLiteral("CREDIT")),
                    detail(QStringLiteral("06"), QStringLiteral("MOBILE MONEY"))}),
            cls(QStringLiteral("10"), QStringLiteral("Quantity Unit"),
                {detail(QStringLiteral("U"), QStringLiteral("Pieces/item")), detail(QStringLiteral("KG"), QStringLiteral("Kilogram"))}),
            cls(QStringLiteral("17"), QStringLiteral("Packing Unit"),
                {detail(QStringLiteral("NT"), QStringLiteral("NET")), detail(QStringLiteral("BG"), QStringLiteral("Bag"))})}}};
}

QJsonObject FakeKra::itemClasses()
{
    const auto item = [](const QString &code, const QString &name, int level, const QString &band) {
        return QJsonObject {{QStringLiteral("itemClsCd"), code}, {QStringLiteral("itemClsNm"), name},
            {QStringLiteral("itemClsLvl"), level}, {QStringLiteral("taxTyCd"), band.isEmpty() ? QJsonValue() : QJsonValue(band)},
            {QStringLiteral("mjrTgYn"), QStringLiteral("N")}, {QStringLiteral("useYn"), QStringLiteral("Y")}};
    };
    return QJsonObject {{QStringLiteral("itemClsList"),
        QJsonArray {item(QStringLiteral("50000000"), QStringLiteral("Food Beverage and Tobacco Products"), 1, {}),
            item(QStringLiteral("5020230100"), QStringLiteral("Soft drinks"), 5, QStringLiteral("B")),
            item(QStringLiteral("5010150100"), QStringLiteral("Fresh vegetables"), 5, QStringLiteral("A"))}}};
}

QString FakeKra::unregisteredItem(const QJsonArray &lines, const QString &branch) const
{
    if (!m_requireItems)
        return {};
    for (int index = 0; index < lines.size(); ++index) {
        const QString code = lines.at(index).toObject().value(QStringLiteral("itemCd")).toString();
        if (!m_items.value(branch).contains(code))
            return QStringLiteral("item %1: itemCd %2 is not registered").arg(index + 1).arg(code);
    }
    return {};
}

QJsonObject FakeKra::saveItem(const QJsonObject &body, const QString &branch)
{
    static const QStringList required {QStringLiteral("itemCd"), QStringLiteral("itemClsCd"), QStringLiteral("itemTyCd"),
        QStringLiteral("itemNm"), QStringLiteral("orgnNatCd"), QStringLiteral("pkgUnitCd"), QStringLiteral("qtyUnitCd"),
        QStringLiteral("taxTyCd"), QStringLiteral("dftPrc"), QStringLiteral("isrcAplcbYn"), QStringLiteral("useYn"),
        QStringLiteral("regrId"), QStringLiteral("regrNm"), QStringLiteral("modrId"), QStringLiteral("modrNm")};
    for (const QString &field : required) {
        const QJsonValue value = body.value(field);
        if (value.isNull() || value.isUndefined() || (value.isString() && value.toString().isEmpty()))
            return refusal(kResultMissingField, QStringLiteral("%1 is required").arg(field));
    }
    const QString code = body.value(QStringLiteral("itemCd")).toString();
    static const QRegularExpression form(kItemCodePattern);
    const QRegularExpressionMatch parts = form.match(code);
    if (!parts.hasMatch())
        return refusal(kResultBadFormat, QStringLiteral("itemCd %1 is not an item code").arg(code));
    if (!isItemTypeCode(body.value(QStringLiteral("itemTyCd")).toString()))
        return refusal(kResultBadFormat, QStringLiteral("itemTyCd must be 1, 2 or 3"));
    const QString parted = body.value(QStringLiteral("orgnNatCd")).toString() + body.value(QStringLiteral("itemTyCd")).toString()
        + body.value(QStringLiteral("pkgUnitCd")).toString() + body.value(QStringLiteral("qtyUnitCd")).toString();
    if (!code.startsWith(parted) || code.size() != parted.size() + 7)
        return refusal(kResultBadFormat,
            QStringLiteral("itemCd %1 does not match orgnNatCd, itemTyCd, pkgUnitCd and qtyUnitCd").arg(code));
    const QString band = body.value(QStringLiteral("taxTyCd")).toString();
    if (band.size() != 1 || !kBandLetters.contains(band))
        return refusal(kResultBadFormat, QStringLiteral("taxTyCd must be A to E"));
    if (!body.value(QStringLiteral("dftPrc")).isDouble() || body.value(QStringLiteral("dftPrc")).toDouble() < 0)
        return refusal(kResultBadFormat, QStringLiteral("dftPrc must be an amount"));
    for (const QString &flag : {QStringLiteral("isrcAplcbYn"), QStringLiteral("useYn")}) {
        const QString value = body.value(flag).toString();
        if (value != QLatin1String("Y") && value != QLatin1String("N"))
            return refusal(kResultBadFormat, QStringLiteral("%1 must be Y or N").arg(flag));
    }
    const auto earlier = m_items.value(branch).constFind(code);
    if (earlier != m_items.value(branch).constEnd()) {
        if (*earlier == body)
            return ok();
        return refusal(kResultDuplicate, QStringLiteral("itemCd %1 is registered for another item").arg(code));
    }
    m_items[branch].insert(code, body);
    m_itemOrder[branch].append(code);
    return ok();
}

QJsonObject FakeKra::insertStock(const QJsonObject &body, const QString &branch)
{
    static const QStringList required {QStringLiteral("sarNo"), QStringLiteral("orgSarNo"), QStringLiteral("regTyCd"),
        QStringLiteral("sarTyCd"), QStringLiteral("ocrnDt"), QStringLiteral("totItemCnt"), QStringLiteral("totTaxblAmt"),
        QStringLiteral("totTaxAmt"), QStringLiteral("totAmt"), QStringLiteral("itemList")};
    for (const QString &field : required) {
        if (!body.contains(field) || body.value(field).isNull())
            return refusal(kResultMissingField, QStringLiteral("%1 is required").arg(field));
    }
    const QJsonValue number = body.value(QStringLiteral("sarNo"));
    if (!isWholeNumber(number) || number.toDouble() < 1)
        return refusal(kResultBadFormat, QStringLiteral("sarNo must be a whole number from 1"));
    const qint64 sarNo = qint64(number.toDouble());
    const auto earlier = m_stock.value(branch).constFind(sarNo);
    if (earlier != m_stock.value(branch).constEnd()) {
        if (*earlier == body)
            return ok();
        return refusal(kResultDuplicate, QStringLiteral("sarNo %1 was taken for another movement").arg(sarNo));
    }
    if (!isWholeNumber(body.value(QStringLiteral("orgSarNo"))))
        return refusal(kResultBadFormat, QStringLiteral("orgSarNo must be a whole number"));
    if (!isRegistrationType(body.value(QStringLiteral("regTyCd")).toString()))
        return refusal(kResultBadFormat, QStringLiteral("regTyCd must be A or M"));
    if (!isStockMovementType(body.value(QStringLiteral("sarTyCd")).toString()))
        return refusal(kResultBadFormat, QStringLiteral("sarTyCd is not a stock movement type"));
    const QString date = body.value(QStringLiteral("ocrnDt")).toString();
    if (date.size() != 8 || !QDate::fromString(date, QStringLiteral("yyyyMMdd")).isValid())
        return refusal(kResultBadFormat, QStringLiteral("ocrnDt must be yyyyMMdd"));
    const QJsonArray lines = body.value(QStringLiteral("itemList")).toArray();
    if (lines.isEmpty())
        return refusal(kResultBadFormat, QStringLiteral("itemList is empty"));
    if (body.value(QStringLiteral("totItemCnt")).toInt() != lines.size())
        return refusal(kResultBadArithmetic, QStringLiteral("totItemCnt is not the number of items"));
    qint64 taxable = 0;
    qint64 tax = 0;
    qint64 total = 0;
    for (int index = 0; index < lines.size(); ++index) {
        const QJsonObject line = lines.at(index).toObject();
        for (const QString &field : {QStringLiteral("itemSeq"), QStringLiteral("itemCd"), QStringLiteral("qty"),
                 QStringLiteral("prc"), QStringLiteral("splyAmt"), QStringLiteral("taxblAmt"), QStringLiteral("taxAmt"),
                 QStringLiteral("totAmt")}) {
            if (!line.contains(field) || line.value(field).isNull())
                return refusal(kResultMissingField, QStringLiteral("item %1: %2 is required").arg(index + 1).arg(field));
        }
        if (line.value(QStringLiteral("itemSeq")).toInt() != index + 1)
            return refusal(kResultBadFormat, QStringLiteral("item %1: itemSeq out of order").arg(index + 1));
        taxable += cents(line.value(QStringLiteral("taxblAmt")).toDouble());
        tax += cents(line.value(QStringLiteral("taxAmt")).toDouble());
        total += cents(line.value(QStringLiteral("totAmt")).toDouble());
    }
    if (cents(body.value(QStringLiteral("totTaxblAmt")).toDouble()) != taxable)
        return refusal(kResultBadArithmetic, QStringLiteral("totTaxblAmt is not the sum of the items"));
    if (cents(body.value(QStringLiteral("totTaxAmt")).toDouble()) != tax)
        return refusal(kResultBadArithmetic, QStringLiteral("totTaxAmt is not the sum of the items"));
    if (cents(body.value(QStringLiteral("totAmt")).toDouble()) != total)
        return refusal(kResultBadArithmetic, QStringLiteral("totAmt is not the sum of the items"));
    const QString missing = unregisteredItem(lines, branch);
    if (!missing.isEmpty())
        return refusal(kResultUnknownItem, missing);
    const qint64 next
        = qMax(m_stockResumed.value(branch), m_stock.value(branch).isEmpty() ? 0 : m_stock.value(branch).lastKey()) + 1;
    if (sarNo != next)
        return refusal(
            kResultOutOfSequence, QStringLiteral("sarNo %1 is not the next movement number %2").arg(sarNo).arg(next));
    m_stock[branch].insert(sarNo, body);
    return ok();
}

QJsonObject FakeKra::saveStockMaster(const QJsonObject &body, const QString &branch)
{
    const QString code = body.value(QStringLiteral("itemCd")).toString();
    if (code.isEmpty())
        return refusal(kResultMissingField, QStringLiteral("itemCd is required"));
    const QJsonValue quantity = body.value(QStringLiteral("rsdQty"));
    if (quantity.isUndefined() || quantity.isNull())
        return refusal(kResultMissingField, QStringLiteral("rsdQty is required"));
    if (!quantity.isDouble())
        return refusal(kResultBadFormat, QStringLiteral("rsdQty must be a quantity"));
    if (m_requireItems && !m_items.value(branch).contains(code))
        return refusal(kResultUnknownItem, QStringLiteral("itemCd %1 is not registered").arg(code));
    m_stockMaster[branch].insert(code, body.value(QStringLiteral("rsdQty")).toDouble());
    return ok();
}

void FakeKra::resume(const Branch &branch, qint64 lastInvoiceNumber, qint64 lastStockNumber)
{
    const QString key = branch.tin + QLatin1Char('/') + branch.bhfId;
    qint64 &last = m_lastNumber[key];
    last = qMax(last, lastInvoiceNumber);
    qint64 &stock = m_stockResumed[key];
    stock = qMax(stock, lastStockNumber);
}

QList<QJsonObject> FakeKra::items(const Branch &branch) const
{
    const QString key = branch.tin + QLatin1Char('/') + branch.bhfId;
    QList<QJsonObject> result;
    for (const QString &code : m_itemOrder.value(key))
        result.append(m_items.value(key).value(code));
    return result;
}

QList<QJsonObject> FakeKra::stockMovements(const Branch &branch) const
{
    return m_stock.value(branch.tin + QLatin1Char('/') + branch.bhfId).values();
}

std::optional<double> FakeKra::stockMaster(const Branch &branch, const QString &itemCode) const
{
    const auto items = m_stockMaster.value(branch.tin + QLatin1Char('/') + branch.bhfId);
    const auto found = items.constFind(itemCode);
    if (found == items.constEnd())
        return std::nullopt;
    return *found;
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
    const QString operation = request.path.section(QLatin1Char('/'), -1);
    if (request.method != QLatin1String("POST") || operation.isEmpty()) {
        answer(Reply {404, refusal(kResultBadFormat, QStringLiteral("no such operation")), {}, {}});
        return;
    }
    // Initialisation is how a device gets its key; everything else needs it.
    if (operation != kOpInitialise && QString::fromUtf8(request.headers.value("cmckey")) != m_key) {
        answer(
            Reply {200, refusal(kResultBadKey, QStringLiteral("the communication key is not this device's")), {}, {}});
        return;
    }
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const Branch branch {QString::fromUtf8(request.headers.value("tin")), QString::fromUtf8(request.headers.value("bhfid"))};
    // KRA reads the branch from the headers as well as the body.
    if ((body.contains(QStringLiteral("tin")) && branch.tin != body.value(QStringLiteral("tin")).toString())
        || (body.contains(QStringLiteral("bhfId")) && branch.bhfId != body.value(QStringLiteral("bhfId")).toString())) {
        answer(Reply {200, refusal(kResultBadFormat, QStringLiteral("tin and bhfId differ from the headers")), {}, {}});
        return;
    }
    if (branch.tin.isEmpty() || branch.bhfId.isEmpty()) {
        answer(Reply {200, refusal(kResultMissingField, QStringLiteral("the tin and bhfId headers are required")), {}, {}});
        return;
    }
    const QJsonObject result = handle(operation, body, branch);
    if (result.isEmpty()) {
        m_held.push_back(std::move(answer));
        return;
    }
    answer(Reply {200, result, {}, {}});
}

} // namespace tendaro::service::etims
