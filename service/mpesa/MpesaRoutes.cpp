#include "DarajaClient.h"
#include "DarajaCodes.h"
#include "DarajaFormat.h"
#include "FakeDaraja.h"
#include "MpesaSettings.h"

#include "../DemoSeed.h"
#include "../ServiceCore.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace tendaro::service {

namespace {

using namespace mpesa;

QByteArray sealKey(const ServiceCore &core)
{
    return sealingKey(core.signingKey);
}

// A TransID or MpesaReceiptNumber.
bool isReceipt(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9]{6,%1}$").arg(kReceiptMaxLength));
    return pattern.match(text).hasMatch();
}

// The customer's number as a list seen at every till shows it.
QString masked(const QString &phone)
{
    return phone.size() < 9 || phone.contains(QLatin1Char('*'))
        ? phone
        : phone.left(6) + QStringLiteral("***") + phone.right(3);
}

std::optional<qint64> callbackMoney(const QJsonValue &value)
{
    const auto cents = parseMoney(value);
    if (!cents || *cents <= 0 || *cents > kMaxAmountShillings * 100)
        return std::nullopt;
    return cents;
}

// Digits that Daraja sends as a number or as text.
QString digits(const QJsonValue &value)
{
    if (value.isDouble() && value.toDouble() >= 0 && value.toDouble() < 1e15)
        return QString::number(qint64(value.toDouble()));
    return value.toString().trimmed();
}

void requireOwner(const Context &context)
{
    if (context.member->role != QLatin1String("owner"))
        fail(
            403, QStringLiteral("OWNER_ONLY"), QStringLiteral("Only the owner may see or change the M-Pesa settings."));
}

QJsonObject requestJson(const QVariantMap &row)
{
    const auto text = [&row](const char *key) { return row.value(QLatin1String(key)).toString(); };
    const QVariant code = row.value(QStringLiteral("result_code"));
    const QVariant paid = row.value(QStringLiteral("paid_cents"));
    const qint64 amount = row.value(QStringLiteral("amount_cents")).toLongLong();
    return QJsonObject {
        {QStringLiteral("id"), text("id")},
        {QStringLiteral("sale"), text("sale")},
        {QStringLiteral("till"), text("till")},
        {QStringLiteral("phone"), text("phone")},
        {QStringLiteral("amount"), formatMoney(amount)},
        {QStringLiteral("account_reference"), text("account_reference")},
        {QStringLiteral("state"), text("state")},
        {QStringLiteral("result_code"), isNull(code) ? QJsonValue(QJsonValue::Null) : QJsonValue(code.toLongLong())},
        {QStringLiteral("result_text"), text("result_text")},
        {QStringLiteral("receipt_number"), text("receipt_number")},
        {QStringLiteral("paid_amount"),
            isNull(paid) ? QJsonValue(QJsonValue::Null) : QJsonValue(formatMoney(paid.toLongLong()))},
        {QStringLiteral("amount_differs"), !isNull(paid) && paid.toLongLong() != amount},
        {QStringLiteral("checkout_request_id"), text("checkout_request_id")},
        {QStringLiteral("created_at"), text("created_at")},
        {QStringLiteral("completed_at"), text("completed_at")},
    };
}

QJsonObject paymentJson(const QVariantMap &row)
{
    const auto text = [&row](const char *key) { return row.value(QLatin1String(key)).toString(); };
    const bool claimed = !isNull(row.value(QStringLiteral("claimed_by_sale")));
    return QJsonObject {
        {QStringLiteral("trans_id"), text("trans_id")},
        {QStringLiteral("source"), text("source")},
        {QStringLiteral("request_id"), text("request_id")},
        {QStringLiteral("amount"), formatMoney(row.value(QStringLiteral("amount_cents")).toLongLong())},
        {QStringLiteral("phone"), text("phone")},
        {QStringLiteral("first_name"), text("first_name")},
        {QStringLiteral("bill_ref"), text("bill_ref")},
        {QStringLiteral("trans_time"), text("trans_time")},
        {QStringLiteral("received_at"), text("received_at")},
        {QStringLiteral("claimed"), claimed},
        {QStringLiteral("claimed_by_sale"),
            claimed ? QJsonValue(text("claimed_by_sale")) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("claimed_at"), claimed ? QJsonValue(text("claimed_at")) : QJsonValue(QJsonValue::Null)},
    };
}

// Stores a payment to the shop once, whichever way it was first heard of.
void recordPayment(ServiceCore &core, const QString &businessId, const QString &transId, const QString &source,
    const QVariant &requestId, qint64 cents, const QString &phone, const QString &firstName, const QString &billRef,
    const QString &shortCode, const QString &transTime)
{
    core.db.exec(
        QStringLiteral("INSERT INTO mpesa_payments (trans_id, business_id, source, request_id, amount_cents, phone, "
                       "first_name, bill_ref, short_code, trans_time, received_at) "
                       "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) ON CONFLICT (trans_id) DO NOTHING"),
        {transId, businessId, source, requestId, cents, masked(phone), firstName.left(100), billRef.left(40), shortCode,
            transTime, core.now()});
}

// A result for a request: from its callback, or from the status query.
struct Result
{
    int code = 0;
    QString description;
    QString receipt; // empty from the query, which never gives it
    std::optional<qint64> paidCents;
    QString phone;
    QString transactionDate;
};

QString stateOf(int code)
{
    switch (code) {
    case kResultPaid:
        return QStringLiteral("paid");
    case kResultCancelled:
        return QStringLiteral("cancelled");
    case kResultUnreachable:
        return QStringLiteral("no_answer");
    default:
        return QStringLiteral("failed");
    }
}

// Applies a result to a request still waiting for one; a request already
// decided keeps its result (a repeated callback changes nothing), except that
// a payment the query reported gets its receipt from a callback after it.
void applyResult(ServiceCore &core, const QVariantMap &request, const Result &result, bool fromCallback)
{
    const QString id = request.value(QStringLiteral("id")).toString();
    const QString now = core.now();
    const QVariant paid = result.paidCents ? QVariant(*result.paidCents) : QVariant();
    if (fromCallback)
        core.db.exec(QStringLiteral("UPDATE mpesa_requests SET callbacks = callbacks + 1 WHERE id = $1"), {id});
    const QString state = request.value(QStringLiteral("state")).toString();
    const bool waiting = state == QLatin1String("pending") || state == QLatin1String("no_answer");
    if (waiting) {
        core.db.exec(
            QStringLiteral(
                "UPDATE mpesa_requests SET state = $2, result_code = $3, result_text = $4, receipt_number = $5, "
                "paid_cents = $6, paid_phone = $7, transaction_date = $8, completed_at = $9 "
                "WHERE id = $1 AND state IN ('pending', 'no_answer')"),
            {id, stateOf(result.code), result.code, resultText(result.code, result.description), result.receipt, paid,
                result.phone, result.transactionDate, now});
    } else if (state == QLatin1String("paid") && request.value(QStringLiteral("receipt_number")).toString().isEmpty()
        && !result.receipt.isEmpty() && result.code == kResultPaid) {
        core.db.exec(QStringLiteral("UPDATE mpesa_requests SET receipt_number = $2, paid_cents = $3, paid_phone = $4, "
                                    "transaction_date = $5 WHERE id = $1 AND receipt_number = ''"),
            {id, result.receipt, paid, result.phone, result.transactionDate});
    }
    if (result.code == kResultPaid && !result.receipt.isEmpty() && result.paidCents)
        recordPayment(core, request.value(QStringLiteral("business_id")).toString(), result.receipt,
            QStringLiteral("stk"), id, *result.paidCents, result.phone, {},
            request.value(QStringLiteral("account_reference")).toString(), {}, result.transactionDate);
}

std::optional<QVariantMap> findRequest(ServiceCore &core, const QString &businessId, const QString &id)
{
    return core.db.row(
        QStringLiteral("SELECT * FROM mpesa_requests WHERE id = $1 AND business_id = $2"), {id, businessId});
}

DarajaClient clientFor(const ServiceCore &core, const Settings &settings)
{
    return DarajaClient(baseUrlOf(settings, core.mpesaFakeUrl), settings.consumerKey, settings.consumerSecret,
        core.config.mpesaTimeoutMilliseconds);
}

QUrl requireBase(const ServiceCore &core, const Settings &settings)
{
    const QUrl base = baseUrlOf(settings, core.mpesaFakeUrl);
    if (base.isEmpty())
        fail(503, QStringLiteral("MPESA_UNAVAILABLE"),
            QStringLiteral("This service runs no fake M-Pesa; start it with --mpesa fake."));
    return base;
}

// ---- settings ----------------------------------------------------------------

// Registers the shop's C2B addresses with Daraja, off the request's thread;
// the settings answer says how it went.
Reply registerC2b(ServiceCore &core, const Settings &saved)
{
    const QString confirmation = callbackUrl(saved, core.selfUrl, QStringLiteral("c2b/confirmation"));
    const QString validation = callbackUrl(saved, core.selfUrl, QStringLiteral("c2b/validation"));
    if (!saved.complete() || confirmation.isEmpty() || baseUrlOf(saved, core.mpesaFakeUrl).isEmpty())
        return ok(saved.publicJson());
    auto answer = std::make_shared<DarajaAnswer>();
    const QJsonObject body {{QStringLiteral("ShortCode"), saved.shortCode},
        {QStringLiteral("ResponseType"), kC2bResponseCompleted}, {QStringLiteral("ConfirmationURL"), confirmation},
        {QStringLiteral("ValidationURL"), validation}};
    DarajaClient client = clientFor(core, saved);
    const QString businessId = saved.businessId;
    return offload([client, body, answer]() mutable { *answer = client.post(kC2bRegisterPath, body); },
        [&core, businessId, answer] {
            Settings settings = loadSettings(core.db, sealKey(core), businessId);
            if (answer->answered && answer->status == 200
                && answer->body.value(QStringLiteral("ResponseCode")).toVariant().toString() == kResponseAccepted) {
                settings.c2bRegisteredAt = core.now();
                settings.c2bProblem.clear();
            } else {
                settings.c2bProblem = answer->answered ? answer->refusalText() : answer->problem;
            }
            saveSettings(core.db, sealKey(core), settings);
            return ok(settings.publicJson());
        });
}

Reply getSettings(ServiceCore &core, Context &context)
{
    requireOwner(context);
    return ok(loadSettings(core.db, sealKey(core), context.businessId()).publicJson());
}

Reply putSettings(ServiceCore &core, Context &context)
{
    requireOwner(context);
    const QJsonObject &body = context.json();
    Fields fields(body);
    Settings settings = loadSettings(core.db, sealKey(core), context.businessId());
    const Settings before = settings;
    if (const auto name = fields.optionalText(QStringLiteral("environment"), 20)) {
        if (const auto environment = parseEnvironment(*name))
            settings.environment = *environment;
        else
            fields.error(QStringLiteral("environment"), QStringLiteral("Use off, fake, sandbox or production."));
    }
    if (const auto code = fields.optionalText(QStringLiteral("short_code"), 20)) {
        if (!code->isEmpty() && !isShortCode(*code))
            fields.error(QStringLiteral("short_code"), QStringLiteral("A short code is 5 to 7 digits."));
        settings.shortCode = *code;
    }
    if (const auto type = fields.optionalText(QStringLiteral("short_code_type"), 20)) {
        if (const auto kind = parseKind(*type))
            settings.kind = *kind;
        else
            fields.error(QStringLiteral("short_code_type"), QStringLiteral("Use till or paybill."));
    }
    if (const auto partyB = fields.optionalText(QStringLiteral("party_b"), 20)) {
        if (!partyB->isEmpty() && !isShortCode(*partyB))
            fields.error(QStringLiteral("party_b"), QStringLiteral("A till number is 5 to 7 digits."));
        settings.partyB = *partyB;
    }
    // Secrets are written, never read back: absent keeps the stored one, empty clears it.
    for (const auto &[key, target] : {std::pair {QStringLiteral("passkey"), &settings.passkey},
             std::pair {QStringLiteral("consumer_key"), &settings.consumerKey},
             std::pair {QStringLiteral("consumer_secret"), &settings.consumerSecret}})
        if (const auto secret = fields.optionalText(key, 300))
            *target = *secret;
    for (const auto &[key, target] : {std::pair {QStringLiteral("base_url"), &settings.baseUrl},
             std::pair {QStringLiteral("callback_base_url"), &settings.callbackBaseUrl}}) {
        if (const auto address = fields.optionalText(key, 300)) {
            const QUrl url(*address, QUrl::StrictMode);
            if (!address->isEmpty()
                && (!url.isValid() || url.host().isEmpty()
                    || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))))
                fields.error(key, QStringLiteral("Enter an address such as https://pos.example.co.ke/api/v1."));
            *target = *address;
        }
    }
    if (settings.kind == ShortCodeKind::Paybill && !settings.partyB.isEmpty() && settings.partyB != settings.shortCode)
        fields.error(QStringLiteral("party_b"),
            QStringLiteral("A paybill receives on its own short code; leave party B empty."));
    if (settings.enabled() && settings.shortCode.isEmpty())
        fields.error(QStringLiteral("short_code"), QStringLiteral("M-Pesa needs the business's short code."));
    if (settings.environment == Environment::Fake && !core.mpesaFake)
        fields.error(QStringLiteral("environment"),
            QStringLiteral("This service runs no fake M-Pesa; start it with --mpesa fake."));
    fields.check();
    if (settings.environment == Environment::Fake) {
        // The fake takes its own credentials only; what the owner left empty is filled with them.
        for (const auto &[target, value] : {std::pair {&settings.passkey, FakeDaraja::kPasskey},
                 std::pair {&settings.consumerKey, FakeDaraja::kConsumerKey},
                 std::pair {&settings.consumerSecret, FakeDaraja::kConsumerSecret}})
            if (target->isEmpty())
                *target = value;
        core.mpesaFake->addAccount(settings.shortCode, settings.kind);
    }
    // Addresses registered for another number or place are no longer known to be registered.
    if (settings.environment != before.environment || settings.shortCode != before.shortCode
        || settings.baseUrl != before.baseUrl || settings.callbackBaseUrl != before.callbackBaseUrl
        || settings.consumerKey != before.consumerKey) {
        settings.c2bRegisteredAt.clear();
        settings.c2bProblem.clear();
    }
    saveSettings(core.db, sealKey(core), settings);
    return registerC2b(core, settings);
}

// ---- requests from the tills -----------------------------------------------------

Reply createRequest(ServiceCore &core, Context &context)
{
    Fields fields(context.json());
    const QString sale = fields.id(QStringLiteral("sale"), true);
    const QString phone = msisdn(fields.text(QStringLiteral("phone"), true, 30));
    const qint64 cents = fields.money(QStringLiteral("amount"), true);
    const QString till = fields.text(QStringLiteral("till"), false, 64);
    const QString reference = fields.text(QStringLiteral("reference"), false, 64);
    if (phone.isEmpty() && !fields.hasErrors())
        fields.error(QStringLiteral("phone"), QStringLiteral("Enter a Safaricom number: 07…, 01…, +254… or 254…."));
    const auto shillings = wholeShillings(cents);
    if (!shillings && !fields.hasErrors())
        fields.error(QStringLiteral("amount"),
            QStringLiteral("M-Pesa takes whole shillings, from %1 to %2.")
                .arg(kMinAmountShillings)
                .arg(kMaxAmountShillings));
    fields.check();

    const Settings settings = loadSettings(core.db, sealKey(core), context.businessId());
    if (!settings.enabled())
        conflict(
            QStringLiteral("M-Pesa payment requests are not set up for this business."), QStringLiteral("MPESA_OFF"));
    if (!settings.complete())
        conflict(QStringLiteral("The M-Pesa settings are not complete; the owner sets them."),
            QStringLiteral("MPESA_NOT_READY"));
    requireBase(core, settings);
    const QString callback = callbackUrl(settings, core.selfUrl, QStringLiteral("stk"));
    if (callback.isEmpty())
        conflict(QStringLiteral("The service's public address for M-Pesa is not set; the owner sets it."),
            QStringLiteral("MPESA_NOT_READY"));

    const QString stamp = timestamp(core.nowDateTime());
    const QString accountRef = accountReference(reference.isEmpty() ? sale : reference);
    const QJsonObject body {
        {QStringLiteral("BusinessShortCode"), settings.shortCode},
        {QStringLiteral("Password"), password(settings.shortCode, settings.passkey, stamp)},
        {QStringLiteral("Timestamp"), stamp},
        {QStringLiteral("TransactionType"), transactionType(settings.kind)},
        {QStringLiteral("Amount"), double(*shillings)},
        {QStringLiteral("PartyA"), phone},
        {QStringLiteral("PartyB"), settings.receiver()},
        {QStringLiteral("PhoneNumber"), phone},
        {QStringLiteral("CallBackURL"), callback},
        {QStringLiteral("AccountReference"), accountRef},
        {QStringLiteral("TransactionDesc"), QStringLiteral("Payment")},
    };
    auto answer = std::make_shared<DarajaAnswer>();
    DarajaClient client = clientFor(core, settings);
    const QString businessId = context.businessId();
    const QString userId = context.userId();
    return offload([client, body, answer]() mutable { *answer = client.post(kStkPushPath, body); },
        [&core, answer, businessId, userId, sale, till, phone, cents, accountRef] {
            if (!answer->answered)
                fail(504, QStringLiteral("MPESA_NO_ANSWER"),
                    QStringLiteral("%1. Try again, or type the customer's M-Pesa code.").arg(answer->problem));
            const QString checkout = answer->body.value(QStringLiteral("CheckoutRequestID")).toString();
            if (answer->status != 200 || checkout.isEmpty()
                || answer->body.value(QStringLiteral("ResponseCode")).toVariant().toString() != kResponseAccepted)
                fail(502, QStringLiteral("MPESA_REFUSED"),
                    QStringLiteral("M-Pesa refused the request: %1").arg(answer->refusalText()));
            const QString id = core.newId();
            core.db.exec(
                QStringLiteral("INSERT INTO mpesa_requests (id, business_id, sale, till, user_id, phone, "
                               "amount_cents, account_reference, merchant_request_id, checkout_request_id, "
                               "state, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, 'pending', $11)"),
                {id, businessId, sale, till, userId, phone, cents, accountRef,
                    answer->body.value(QStringLiteral("MerchantRequestID")).toString().left(100), checkout.left(100),
                    core.now()});
            return created(requestJson(*findRequest(core, businessId, id)));
        });
}

// The status query's answer as a result, when it holds one.
std::optional<Result> queriedResult(const DarajaAnswer &answer)
{
    if (!answer.answered || answer.status != 200)
        return std::nullopt;
    const QJsonValue code = answer.body.value(QStringLiteral("ResultCode"));
    bool ok = false;
    const int value = code.isDouble() ? int(code.toDouble()) : code.toString().toInt(&ok);
    if (!code.isDouble() && !ok)
        return std::nullopt;
    Result result;
    result.code = value;
    result.description = answer.body.value(QStringLiteral("ResultDesc")).toString();
    return result;
}

Reply getRequest(ServiceCore &core, Context &context)
{
    const auto request = findRequest(core, context.businessId(), context.param(QStringLiteral("id")));
    if (!request)
        notFound(QStringLiteral("M-Pesa request"));
    const QString state = request->value(QStringLiteral("state")).toString();
    const bool waiting = state == QLatin1String("pending")
        || (state == QLatin1String("no_answer") && isNull(request->value(QStringLiteral("result_code"))));
    const QDateTime created
        = QDateTime::fromString(request->value(QStringLiteral("created_at")).toString(), Qt::ISODateWithMs);
    const bool overdue = created.secsTo(core.nowDateTime()) >= core.config.mpesaQuerySeconds;
    const bool asked = !request->value(QStringLiteral("queried_at")).toString().isEmpty();
    // Daraja is asked once when its callback is late; again only when the cashier checks.
    if (!waiting || request->value(QStringLiteral("callbacks")).toLongLong() > 0 || !overdue
        || (asked && !context.queryFlag(QStringLiteral("check"))))
        return ok(requestJson(*request));

    const Settings settings = loadSettings(core.db, sealKey(core), context.businessId());
    if (!settings.complete() || baseUrlOf(settings, core.mpesaFakeUrl).isEmpty())
        return ok(requestJson(*request));
    const QString stamp = timestamp(core.nowDateTime());
    const QJsonObject body {{QStringLiteral("BusinessShortCode"), settings.shortCode},
        {QStringLiteral("Password"), password(settings.shortCode, settings.passkey, stamp)},
        {QStringLiteral("Timestamp"), stamp},
        {QStringLiteral("CheckoutRequestID"), request->value(QStringLiteral("checkout_request_id")).toString()}};
    auto answer = std::make_shared<DarajaAnswer>();
    DarajaClient client = clientFor(core, settings);
    const QString businessId = context.businessId();
    const QString id = request->value(QStringLiteral("id")).toString();
    return offload([client, body, answer]() mutable { *answer = client.post(kStkQueryPath, body); },
        [&core, answer, businessId, id] {
            return inTransaction(core.db, [&] {
                auto current = findRequest(core, businessId, id);
                if (!current)
                    notFound(QStringLiteral("M-Pesa request"));
                const QString now = core.now();
                core.db.exec(QStringLiteral("UPDATE mpesa_requests SET queried_at = $2 WHERE id = $1"), {id, now});
                const QString state = current->value(QStringLiteral("state")).toString();
                // A callback may have come while Daraja was asked: it stands.
                if (state == QLatin1String("pending") || state == QLatin1String("no_answer")) {
                    if (auto result = queriedResult(*answer)) {
                        if (result->code == kResultPaid)
                            result->paidCents = current->value(QStringLiteral("amount_cents")).toLongLong();
                        applyResult(core, *current, *result, false);
                    } else {
                        core.db.exec(QStringLiteral("UPDATE mpesa_requests SET state = 'no_answer', result_text = $2 "
                                                    "WHERE id = $1 AND state IN ('pending', 'no_answer')"),
                            {id,
                                QStringLiteral("No answer from the customer's phone yet. Check again, or type "
                                               "the customer's M-Pesa code.")});
                    }
                }
                return ok(requestJson(*findRequest(core, businessId, id)));
            });
        });
}

Reply listPayments(ServiceCore &core, Context &context)
{
    const PageRequest page = pageRequest(context, 50);
    QString where = QStringLiteral(" WHERE business_id = $1 AND received_at >= $2");
    // Recent: the last day, unless the till asks for more (up to a week).
    bool ok = false;
    int hours = context.queryValue(QStringLiteral("hours")).toInt(&ok);
    hours = ok ? qBound(1, hours, 24 * 7) : 24;
    QVariantList params {context.businessId(), core.iso(core.nowDateTime().addSecs(-3600 * qint64(hours)))};
    if (context.queryFlag(QStringLiteral("unclaimed")))
        where += QStringLiteral(" AND claimed_by_sale IS NULL");
    const qint64 total = core.db.count(QStringLiteral("SELECT COUNT(*) FROM mpesa_payments") + where, params);
    params << page.pageSize << page.offset();
    QJsonArray rows;
    for (const QVariantMap &row : core.db.rows(QStringLiteral("SELECT * FROM mpesa_payments") + where
                 + QStringLiteral(" ORDER BY received_at DESC, trans_id LIMIT $3 OFFSET $4"),
             params))
        rows.append(paymentJson(row));
    return pageReply(rows, page, total);
}

Reply claimPayment(ServiceCore &core, Context &context)
{
    Fields fields(context.json());
    const QString sale = fields.id(QStringLiteral("sale"), true);
    fields.check();
    const QString transId = context.param(QStringLiteral("trans_id")).trimmed().toUpper();
    // One statement decides: of two tills claiming at once, the second finds it taken.
    core.db.exec(QStringLiteral("UPDATE mpesa_payments SET claimed_by_sale = $3, claimed_by_user = $4, claimed_at = $5 "
                                "WHERE trans_id = $1 AND business_id = $2 AND claimed_by_sale IS NULL"),
        {transId, context.businessId(), sale, context.userId(), core.now()});
    const auto row
        = core.db.row(QStringLiteral("SELECT * FROM mpesa_payments WHERE trans_id = $1 AND business_id = $2"),
            {transId, context.businessId()});
    if (!row)
        notFound(QStringLiteral("M-Pesa payment"));
    if (row->value(QStringLiteral("claimed_by_sale")).toString() != sale)
        fail(409, QStringLiteral("MPESA_PAYMENT_CLAIMED"),
            QStringLiteral("This M-Pesa payment was already taken for another sale."),
            {{QStringLiteral("claimed_at"), row->value(QStringLiteral("claimed_at")).toString()}});
    return ok(paymentJson(*row));
}

// ---- callbacks from Daraja ----------------------------------------------------------

// The business the callback address belongs to; an unknown secret is an unknown address.
Settings callbackSettings(ServiceCore &core, const Context &context)
{
    auto settings = settingsForCallbackSecret(core.db, sealKey(core), context.param(QStringLiteral("secret")));
    if (!settings || !settings->enabled())
        notFound(QStringLiteral("This address"));
    return *settings;
}

[[noreturn]] void malformed(const QString &message)
{
    fail(400, QStringLiteral("VALIDATION_ERROR"), message);
}

Reply acknowledge(const QJsonValue &code, const QString &text)
{
    return Reply {
        200, QJsonObject {{QStringLiteral("ResultCode"), code}, {QStringLiteral("ResultDesc"), text}}, {}, {}};
}

Reply stkCallback(ServiceCore &core, Context &context)
{
    const Settings settings = callbackSettings(core, context);
    const QJsonObject callback
        = context.json().value(QStringLiteral("Body")).toObject().value(QStringLiteral("stkCallback")).toObject();
    const QString checkout = callback.value(QStringLiteral("CheckoutRequestID")).toString();
    const QString merchant = callback.value(QStringLiteral("MerchantRequestID")).toString();
    const QJsonValue codeValue = callback.value(QStringLiteral("ResultCode"));
    if (checkout.isEmpty() || checkout.size() > 100 || merchant.size() > 100 || !codeValue.isDouble()
        || codeValue.toDouble() != double(int(codeValue.toDouble())))
        malformed(
            QStringLiteral("Not a result of M-Pesa Express: Body.stkCallback needs CheckoutRequestID and ResultCode."));
    Result result;
    result.code = int(codeValue.toDouble());
    result.description = callback.value(QStringLiteral("ResultDesc")).toString().left(300);
    if (result.code == kResultPaid) {
        QHash<QString, QJsonValue> items;
        for (const QJsonValue &item :
            callback.value(QStringLiteral("CallbackMetadata")).toObject().value(QStringLiteral("Item")).toArray())
            items.insert(item.toObject().value(QStringLiteral("Name")).toString(),
                item.toObject().value(QStringLiteral("Value")));
        result.paidCents = callbackMoney(items.value(QStringLiteral("Amount")));
        result.receipt = items.value(QStringLiteral("MpesaReceiptNumber")).toString();
        result.phone = digits(items.value(QStringLiteral("PhoneNumber")));
        result.transactionDate = digits(items.value(QStringLiteral("TransactionDate")));
        if (!result.paidCents || !isReceipt(result.receipt))
            malformed(QStringLiteral("A paid result needs its Amount and MpesaReceiptNumber."));
    }
    const auto request = core.db.row(
        QStringLiteral("SELECT * FROM mpesa_requests WHERE checkout_request_id = $1 AND business_id = $2"),
        {checkout, settings.businessId});
    if (!request) {
        // A request whose acceptance never reached us: the money is kept for a till to claim.
        if (result.code == kResultPaid)
            recordPayment(core, settings.businessId, result.receipt, QStringLiteral("stk"), QVariant(),
                *result.paidCents, result.phone, {}, {}, {}, result.transactionDate);
        return acknowledge(0, QStringLiteral("Accepted"));
    }
    if (!merchant.isEmpty() && merchant != request->value(QStringLiteral("merchant_request_id")).toString())
        malformed(QStringLiteral("MerchantRequestID does not match the request."));
    applyResult(core, *request, result, true);
    return acknowledge(0, QStringLiteral("Accepted"));
}

// What a C2B payment says, checked; the message when it is not M-Pesa's shape.
struct C2bPayment
{
    QString transId;
    qint64 cents = 0;
    QString shortCode;
    QString phone;
    QString firstName;
    QString billRef;
    QString transTime;
};

std::optional<C2bPayment> readC2b(const QJsonObject &body, QString *problem)
{
    C2bPayment payment;
    payment.transId = body.value(QStringLiteral("TransID")).toString().trimmed();
    payment.shortCode = digits(body.value(QStringLiteral("BusinessShortCode")));
    payment.phone = body.value(QStringLiteral("MSISDN")).toVariant().toString().trimmed().left(64);
    payment.firstName = body.value(QStringLiteral("FirstName")).toString().trimmed().left(100);
    payment.billRef = body.value(QStringLiteral("BillRefNumber")).toString().trimmed().left(40);
    payment.transTime = digits(body.value(QStringLiteral("TransTime"))).left(14);
    const auto cents = callbackMoney(body.value(QStringLiteral("TransAmount")));
    if (!isReceipt(payment.transId))
        *problem = QStringLiteral("TransID is not an M-Pesa transaction code.");
    else if (!cents)
        *problem = QStringLiteral("TransAmount is not an amount M-Pesa pays.");
    else if (!isShortCode(payment.shortCode))
        *problem = QStringLiteral("BusinessShortCode is not a short code.");
    else {
        payment.cents = *cents;
        return payment;
    }
    return std::nullopt;
}

bool isOurs(const Settings &settings, const QString &shortCode)
{
    return shortCode == settings.shortCode || shortCode == settings.receiver();
}

Reply c2bValidation(ServiceCore &core, Context &context)
{
    const Settings settings = callbackSettings(core, context);
    QString problem;
    const auto payment = readC2b(context.json(), &problem);
    // Refused here, the money never leaves the customer.
    if (!payment || !isOurs(settings, payment->shortCode))
        return acknowledge(kC2bRejectOther, QStringLiteral("Rejected"));
    return acknowledge(kC2bAccept, QStringLiteral("Accepted"));
}

Reply c2bConfirmation(ServiceCore &core, Context &context)
{
    const Settings settings = callbackSettings(core, context);
    QString problem;
    const auto payment = readC2b(context.json(), &problem);
    if (!payment)
        malformed(problem);
    if (!isOurs(settings, payment->shortCode))
        malformed(QStringLiteral("BusinessShortCode is not this business's number."));
    recordPayment(core, settings.businessId, payment->transId, QStringLiteral("c2b"), QVariant(), payment->cents,
        payment->phone, payment->firstName, payment->billRef, payment->shortCode, payment->transTime);
    return acknowledge(0, QStringLiteral("Success"));
}

} // namespace

void addMpesaRoutes(Router &router, ServiceCore &core)
{
    ServiceCore *c = &core;
    const QString sell = QStringLiteral("createSale");
    router.add(QStringLiteral("GET"), QStringLiteral("businesses/:business/mpesa"), Access::Business, {},
        [c](Context &x) { return getSettings(*c, x); });
    router.add(QStringLiteral("PUT"), QStringLiteral("businesses/:business/mpesa"), Access::Business, {},
        [c](Context &x) { return putSettings(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("mpesa/requests"), Access::Business, sell,
        [c](Context &x) { return createRequest(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("mpesa/requests/:id"), Access::Business, sell,
        [c](Context &x) { return getRequest(*c, x); });
    router.add(QStringLiteral("GET"), QStringLiteral("mpesa/payments"), Access::Business, sell,
        [c](Context &x) { return listPayments(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("mpesa/payments/:trans_id/claim"), Access::Business, sell,
        [c](Context &x) { return claimPayment(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("mpesa/callback/:secret/stk"), Access::Public, {},
        [c](Context &x) { return stkCallback(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("mpesa/callback/:secret/c2b/validation"), Access::Public, {},
        [c](Context &x) { return c2bValidation(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("mpesa/callback/:secret/c2b/confirmation"), Access::Public, {},
        [c](Context &x) { return c2bConfirmation(*c, x); });
}

namespace mpesa {

void startFake(ServiceCore &core)
{
    if (!core.mpesaFake)
        return;
    for (const Settings &settings : fakeSettings(core.db, sealingKey(core.signingKey)))
        if (isShortCode(settings.shortCode))
            core.mpesaFake->addAccount(settings.shortCode, settings.kind);
}

int seedDemoSettings(ServiceCore &core)
{
    if (!core.mpesaFake)
        return 0;
    int seeded = 0;
    const QByteArray key = sealingKey(core.signingKey);
    inTransaction(core.db, [&] {
        for (const QVariantMap &row :
            core.db.rows(QStringLiteral("SELECT b.id, b.settings FROM businesses b JOIN members m ON m.business_id = "
                                        "b.id AND m.role = 'owner' "
                                        "JOIN users u ON u.id = m.user_id WHERE u.phone = $1 "
                                        "AND NOT EXISTS (SELECT 1 FROM mpesa_settings s WHERE s.business_id = b.id)"),
                {kDemoPhone})) {
            const QJsonObject business
                = QJsonDocument::fromJson(row.value(QStringLiteral("settings")).toByteArray()).object();
            const QString till = business.value(QStringLiteral("mpesa_till")).toString();
            const QString paybill = business.value(QStringLiteral("mpesa_paybill")).toString();
            if (!isShortCode(till) && !isShortCode(paybill))
                continue;
            Settings settings;
            settings.businessId = row.value(QStringLiteral("id")).toString();
            settings.environment = Environment::Fake;
            settings.kind = isShortCode(till) ? ShortCodeKind::Till : ShortCodeKind::Paybill;
            settings.shortCode = isShortCode(till) ? till : paybill;
            settings.passkey = FakeDaraja::kPasskey;
            settings.consumerKey = FakeDaraja::kConsumerKey;
            settings.consumerSecret = FakeDaraja::kConsumerSecret;
            saveSettings(core.db, key, settings);
            core.mpesaFake->addAccount(settings.shortCode, settings.kind);
            ++seeded;
        }
    });
    return seeded;
}

} // namespace mpesa

} // namespace tendaro::service
