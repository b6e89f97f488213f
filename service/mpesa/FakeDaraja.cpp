#include "FakeDaraja.h"

#include "DarajaCodes.h"

#include "platform/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

namespace tendaro::service::mpesa {

const QString FakeDaraja::kConsumerKey = QStringLiteral("fake-daraja-consumer-key");
const QString FakeDaraja::kConsumerSecret = QStringLiteral("fake-daraja-consumer-secret");
const QString FakeDaraja::kPasskey = QStringLiteral("fake0daraja0passkey0for0loopback0tests0only");

namespace {

QString randomCode(int length, const char *alphabet)
{
    const int size = int(qstrlen(alphabet));
    QString code;
    for (int i = 0; i < length; ++i)
        code += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(size)]);
    return code;
}

// Daraja takes some fields as a number or as digits in text.
QString digitsOf(const QJsonValue &value)
{
    if (value.isDouble() && value.toDouble() >= 0 && value.toDouble() == double(qint64(value.toDouble())))
        return QString::number(qint64(value.toDouble()));
    return value.toString();
}

QString resultDescription(int code)
{
    switch (code) {
    case kResultPaid:
        return QStringLiteral("The service request is processed successfully.");
    case kResultInsufficientFunds:
        return QStringLiteral("The balance is insufficient for the transaction.");
    case kResultBusy:
        return QStringLiteral(
            "Unable to lock subscriber, a transaction is already in process for the current subscriber");
    case kResultCancelled:
        return QStringLiteral("Request cancelled by user");
    case kResultUnreachable:
        return QStringLiteral("DS timeout user cannot be reached");
    case kResultWrongPin:
        return QStringLiteral("The initiator information is invalid.");
    default:
        return QStringLiteral("The transaction failed.");
    }
}

QString maskedMsisdn(const QString &msisdn)
{
    return msisdn.size() < 9 ? msisdn : msisdn.left(6) + QStringLiteral("***") + msisdn.right(3);
}

} // namespace

FakeDaraja::FakeDaraja(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
}

FakeDaraja::~FakeDaraja() = default;

void FakeDaraja::addAccount(const QString &shortCode, ShortCodeKind kind)
{
    std::lock_guard guard(m_accountsLock);
    m_accounts.insert(shortCode, kind);
}

void FakeDaraja::script(const Outcome &outcome)
{
    m_script.push_back(outcome);
}

FakeDaraja::Outcome FakeDaraja::outcomeForPhone(const QString &msisdn)
{
    Outcome outcome;
    if (!msisdn.startsWith(QLatin1String("25470000")))
        return outcome;
    const int code = msisdn.right(4).toInt();
    if (code == 0)
        outcome.callback = false;
    else if (code == 2)
        outcome.copies = 2;
    else
        outcome.resultCode = code;
    return outcome;
}

quint16 FakeDaraja::listen()
{
    m_server = std::make_unique<HttpServer>(
        HttpLimits {}, [](const QByteArray &, const QString &, const QByteArray &) { return qint64(64 * 1024); },
        [this](RawRequest request, HttpServer::Answer answer) { serve(std::move(request), std::move(answer)); });
    m_port = m_server->listen(QHostAddress::LocalHost, 0);
    return m_port;
}

QUrl FakeDaraja::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    return url;
}

Reply FakeDaraja::refuse(int status, const QString &code, const QString &message)
{
    m_lastRefusal = message;
    return Reply {status,
        QJsonObject {{QStringLiteral("requestId"), randomCode(12, "0123456789abcdef")},
            {QStringLiteral("errorCode"), code}, {QStringLiteral("errorMessage"), message}},
        {}, {}};
}

void FakeDaraja::serve(RawRequest request, HttpServer::Answer answer)
{
    const QString path = request.path;
    if (request.method == QLatin1String("GET") && path == kOAuthPath) {
        answer(oauth(request));
        return;
    }
    if (request.method != QLatin1String("POST")) {
        answer(refuse(404, QStringLiteral("404.001.01"), QStringLiteral("Resource not found")));
        return;
    }
    if (!bearerValid(request)) {
        answer(refuse(401, QStringLiteral("404.001.03"), QStringLiteral("Invalid Access Token")));
        return;
    }
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        answer(refuse(400, QStringLiteral("400.002.02"), QStringLiteral("Bad Request - Invalid JSON")));
        return;
    }
    const QJsonObject body = document.object();
    if (path == kStkPushPath)
        answer(stkPush(body));
    else if (path == kStkQueryPath)
        answer(stkQuery(body));
    else if (path == kC2bRegisterPath)
        answer(registerUrls(body));
    else
        answer(refuse(404, QStringLiteral("404.001.01"), QStringLiteral("Resource not found")));
}

Reply FakeDaraja::oauth(const RawRequest &request)
{
    if (request.query.queryItemValue(QStringLiteral("grant_type")) != QLatin1String("client_credentials"))
        return refuse(400, QStringLiteral("400.008.02"), QStringLiteral("Invalid grant type passed"));
    const QByteArray header = request.headers.value("authorization");
    const QByteArray expected = "Basic " + (kConsumerKey + QLatin1Char(':') + kConsumerSecret).toUtf8().toBase64();
    if (header != expected)
        return refuse(400, QStringLiteral("400.008.01"), QStringLiteral("Invalid Authentication passed"));
    const QString token = randomCode(28, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    m_tokens.insert(token, Clock::instance().nowUtc().toMSecsSinceEpoch() + qint64(m_tokenSeconds) * 1000);
    ++m_tokensIssued;
    m_lastRefusal.clear();
    // Daraja gives the lifetime as text.
    return Reply {200,
        QJsonObject {
            {QStringLiteral("access_token"), token}, {QStringLiteral("expires_in"), QString::number(m_tokenSeconds)}},
        {}, {}};
}

bool FakeDaraja::bearerValid(const RawRequest &request) const
{
    const QByteArray header = request.headers.value("authorization");
    if (!header.startsWith("Bearer "))
        return false;
    const auto expiry = m_tokens.constFind(QString::fromLatin1(header.mid(7).trimmed()));
    return expiry != m_tokens.constEnd() && *expiry > Clock::instance().nowUtc().toMSecsSinceEpoch();
}

QString FakeDaraja::checkPassword(const QJsonObject &body) const
{
    const QString shortCode = digitsOf(body.value(QStringLiteral("BusinessShortCode")));
    if (!isShortCode(shortCode))
        return QStringLiteral("Bad Request - Invalid BusinessShortCode");
    {
        std::lock_guard guard(m_accountsLock);
        if (!m_accounts.contains(shortCode))
            return QStringLiteral("Bad Request - Invalid BusinessShortCode");
    }
    const QString stamp = body.value(QStringLiteral("Timestamp")).toString();
    const QDateTime time = QDateTime::fromString(stamp, QStringLiteral("yyyyMMddHHmmss"));
    if (stamp.size() != 14 || !time.isValid())
        return QStringLiteral("Bad Request - Invalid Timestamp");
    // The time is Nairobi's: a request stamped in another zone is hours off.
    const QDateTime nairobi = QDateTime(time.date(), time.time(), Qt::OffsetFromUTC, 3 * 3600);
    if (qAbs(nairobi.secsTo(Clock::instance().nowUtc())) > 10 * 60)
        return QStringLiteral("Bad Request - Invalid Timestamp");
    if (body.value(QStringLiteral("Password")).toString() != password(shortCode, kPasskey, stamp))
        return QStringLiteral("Bad Request - Invalid Password");
    return {};
}

Reply FakeDaraja::stkPush(const QJsonObject &body)
{
    static const QRegularExpression phonePattern(QStringLiteral("^254[17]\\d{8}$"));
    const auto bad = [this](const QString &message) { return refuse(400, QStringLiteral("400.002.02"), message); };
    if (const QString problem = checkPassword(body); !problem.isEmpty())
        return bad(problem);
    const QString shortCode = digitsOf(body.value(QStringLiteral("BusinessShortCode")));
    ShortCodeKind kind;
    {
        std::lock_guard guard(m_accountsLock);
        kind = m_accounts.value(shortCode);
    }
    if (body.value(QStringLiteral("TransactionType")).toString() != transactionType(kind))
        return bad(QStringLiteral("Bad Request - Invalid TransactionType"));
    const QJsonValue amountValue = body.value(QStringLiteral("Amount"));
    const QString amountText = digitsOf(amountValue);
    bool amountOk = false;
    const qint64 amount = amountText.toLongLong(&amountOk);
    if (!amountOk || amount < kMinAmountShillings || amount > kMaxAmountShillings)
        return bad(QStringLiteral("Bad Request - Invalid Amount"));
    const QString partyA = digitsOf(body.value(QStringLiteral("PartyA")));
    const QString phone = digitsOf(body.value(QStringLiteral("PhoneNumber")));
    if (!phonePattern.match(partyA).hasMatch())
        return bad(QStringLiteral("Bad Request - Invalid PartyA"));
    if (!phonePattern.match(phone).hasMatch() || phone != partyA)
        return bad(QStringLiteral("Bad Request - Invalid PhoneNumber"));
    const QString partyB = digitsOf(body.value(QStringLiteral("PartyB")));
    if (!isShortCode(partyB) || (kind == ShortCodeKind::Paybill && partyB != shortCode))
        return bad(QStringLiteral("Bad Request - Invalid PartyB"));
    const QUrl callback(body.value(QStringLiteral("CallBackURL")).toString(), QUrl::StrictMode);
    if (!callback.isValid()
        || (callback.scheme() != QLatin1String("https") && callback.scheme() != QLatin1String("http"))
        || callback.host().isEmpty())
        return bad(QStringLiteral("Bad Request - Invalid CallBackURL"));
    const QString reference = body.value(QStringLiteral("AccountReference")).toString();
    if (reference.isEmpty() || reference.size() > kAccountReferenceMax)
        return bad(QStringLiteral("Bad Request - Invalid AccountReference"));
    const QString description = body.value(QStringLiteral("TransactionDesc")).toString();
    if (description.isEmpty() || description.size() > kTransactionDescMax)
        return bad(QStringLiteral("Bad Request - Invalid TransactionDesc"));

    Checkout checkout;
    ++m_serial;
    checkout.merchantRequestId
        = QStringLiteral("%1-%2-1").arg(QRandomGenerator::global()->bounded(10000, 99999)).arg(m_serial);
    checkout.checkoutRequestId
        = QStringLiteral("ws_CO_%1%2").arg(timestamp(Clock::instance().nowUtc())).arg(randomCode(12, "0123456789"));
    checkout.callbackUrl = callback.toString();
    checkout.phone = phone;
    checkout.amount = amount;
    if (!m_script.empty()) {
        checkout.outcome = m_script.front();
        m_script.pop_front();
    } else {
        checkout.outcome = outcomeForPhone(phone);
    }
    const QString id = checkout.checkoutRequestId;
    const QString merchant = checkout.merchantRequestId;
    const int delay = checkout.outcome.delayMilliseconds;
    m_checkouts.insert(id, checkout);
    ++m_pushes;
    m_lastRefusal.clear();
    QTimer::singleShot(delay, this, [this, id] { answerCustomer(id); });
    return Reply {200,
        QJsonObject {{QStringLiteral("MerchantRequestID"), merchant}, {QStringLiteral("CheckoutRequestID"), id},
            {QStringLiteral("ResponseCode"), kResponseAccepted},
            {QStringLiteral("ResponseDescription"), QStringLiteral("Success. Request accepted for processing")},
            {QStringLiteral("CustomerMessage"), QStringLiteral("Success. Request accepted for processing")}},
        {}, {}};
}

void FakeDaraja::answerCustomer(const QString &checkoutRequestId)
{
    auto found = m_checkouts.find(checkoutRequestId);
    if (found == m_checkouts.end())
        return;
    Checkout &checkout = *found;
    checkout.answered = true;
    const Outcome &outcome = checkout.outcome;
    QJsonObject result {{QStringLiteral("MerchantRequestID"), checkout.merchantRequestId},
        {QStringLiteral("CheckoutRequestID"), checkout.checkoutRequestId},
        {QStringLiteral("ResultCode"), outcome.resultCode},
        {QStringLiteral("ResultDesc"), resultDescription(outcome.resultCode)}};
    if (outcome.resultCode == kResultPaid) {
        checkout.receipt
            = randomCode(2, "ABCDEFGHJKLMNPQRSTUVWXYZ") + randomCode(8, "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789");
        const qint64 paid = outcome.paidShillings > 0 ? outcome.paidShillings : checkout.amount;
        const QJsonArray items {
            QJsonObject {{QStringLiteral("Name"), QStringLiteral("Amount")}, {QStringLiteral("Value"), double(paid)}},
            QJsonObject {{QStringLiteral("Name"), QStringLiteral("MpesaReceiptNumber")},
                {QStringLiteral("Value"), checkout.receipt}},
            QJsonObject {{QStringLiteral("Name"), QStringLiteral("Balance")}},
            QJsonObject {{QStringLiteral("Name"), QStringLiteral("TransactionDate")},
                {QStringLiteral("Value"), timestamp(Clock::instance().nowUtc()).toDouble()}},
            QJsonObject {{QStringLiteral("Name"), QStringLiteral("PhoneNumber")},
                {QStringLiteral("Value"), checkout.phone.toDouble()}},
        };
        result.insert(QStringLiteral("CallbackMetadata"), QJsonObject {{QStringLiteral("Item"), items}});
    }
    if (!outcome.callback)
        return;
    const QJsonObject body {{QStringLiteral("Body"), QJsonObject {{QStringLiteral("stkCallback"), result}}}};
    for (int copy = 0; copy < qMax(1, outcome.copies); ++copy)
        post(checkout.callbackUrl, body, [this, checkoutRequestId](int status, const QJsonObject &) {
            emit callbackAnswered(checkoutRequestId, status);
        });
}

Reply FakeDaraja::stkQuery(const QJsonObject &body)
{
    ++m_queries;
    if (const QString problem = checkPassword(body); !problem.isEmpty())
        return refuse(400, QStringLiteral("400.002.02"), problem);
    const auto found = m_checkouts.constFind(body.value(QStringLiteral("CheckoutRequestID")).toString());
    if (found == m_checkouts.constEnd())
        return refuse(400, QStringLiteral("400.002.02"), QStringLiteral("Bad Request - Invalid CheckoutRequestID"));
    if (!found->answered)
        return refuse(500, kQueryStillProcessing, QStringLiteral("The transaction is being processed"));
    m_lastRefusal.clear();
    // The query gives the result, never the receipt number.
    return Reply {200,
        QJsonObject {{QStringLiteral("ResponseCode"), kResponseAccepted},
            {QStringLiteral("ResponseDescription"),
                QStringLiteral("The service request has been accepted successsfully")},
            {QStringLiteral("MerchantRequestID"), found->merchantRequestId},
            {QStringLiteral("CheckoutRequestID"), found->checkoutRequestId},
            {QStringLiteral("ResultCode"), QString::number(found->outcome.resultCode)},
            {QStringLiteral("ResultDesc"), resultDescription(found->outcome.resultCode)}},
        {}, {}};
}

Reply FakeDaraja::registerUrls(const QJsonObject &body)
{
    const QString shortCode = digitsOf(body.value(QStringLiteral("ShortCode")));
    bool known = false;
    {
        std::lock_guard guard(m_accountsLock);
        known = m_accounts.contains(shortCode);
    }
    if (!known)
        return refuse(400, QStringLiteral("400.002.02"), QStringLiteral("Bad Request - Invalid ShortCode"));
    const QString type = body.value(QStringLiteral("ResponseType")).toString();
    if (type != kC2bResponseCompleted && type != kC2bResponseCancelled)
        return refuse(400, QStringLiteral("400.002.02"), QStringLiteral("Bad Request - Invalid ResponseType"));
    Registration registration;
    registration.responseType = type;
    for (const auto &[key, target] : {std::pair {QStringLiteral("ConfirmationURL"), &registration.confirmationUrl},
             std::pair {QStringLiteral("ValidationURL"), &registration.validationUrl}}) {
        const QUrl url(body.value(key).toString(), QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            return refuse(400, QStringLiteral("400.002.02"), QStringLiteral("Bad Request - Invalid %1").arg(key));
        *target = url.toString();
    }
    m_registrations.insert(shortCode, registration);
    m_lastRefusal.clear();
    return Reply {200,
        QJsonObject {{QStringLiteral("OriginatorCoversationID"), randomCode(12, "0123456789abcdef")},
            {QStringLiteral("ResponseCode"), kResponseAccepted},
            {QStringLiteral("ResponseDescription"), QStringLiteral("Success")}},
        {}, {}};
}

QString FakeDaraja::payTill(
    const QString &shortCode, qint64 shillings, const QString &msisdn, const QString &firstName, const QString &billRef)
{
    const QString transId
        = randomCode(2, "ABCDEFGHJKLMNPQRSTUVWXYZ") + randomCode(8, "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789");
    const auto registration = m_registrations.constFind(shortCode);
    if (registration == m_registrations.constEnd()) {
        QTimer::singleShot(0, this, [this, transId] { emit paid(transId, false); });
        return transId;
    }
    ShortCodeKind kind;
    {
        std::lock_guard guard(m_accountsLock);
        kind = m_accounts.value(shortCode);
    }
    const QJsonObject payment {
        {QStringLiteral("TransactionType"),
            kind == ShortCodeKind::Till ? QStringLiteral("Buy Goods") : QStringLiteral("Pay Bill")},
        {QStringLiteral("TransID"), transId},
        {QStringLiteral("TransTime"), timestamp(Clock::instance().nowUtc())},
        {QStringLiteral("TransAmount"), QStringLiteral("%1.00").arg(shillings)},
        {QStringLiteral("BusinessShortCode"), shortCode},
        {QStringLiteral("BillRefNumber"), billRef},
        {QStringLiteral("InvoiceNumber"), QString()},
        {QStringLiteral("OrgAccountBalance"), QString()},
        {QStringLiteral("ThirdPartyTransID"), QString()},
        // Daraja no longer gives the customer's whole number.
        {QStringLiteral("MSISDN"), maskedMsisdn(msisdn)},
        {QStringLiteral("FirstName"), firstName},
    };
    const QString confirmation = registration->confirmationUrl;
    const bool takeUnanswered = registration->responseType == kC2bResponseCompleted;
    post(registration->validationUrl, payment,
        [this, payment, confirmation, transId, takeUnanswered](int status, const QJsonObject &answer) {
            const bool accepted = status == 200
                ? answer.value(QStringLiteral("ResultCode")).toVariant().toString() == kC2bAccept
                : takeUnanswered;
            if (!accepted) {
                emit paid(transId, false);
                return;
            }
            post(confirmation, payment,
                [this, transId](int confirmed, const QJsonObject &) { emit paid(transId, confirmed == 200); });
        });
    return transId;
}

void FakeDaraja::post(const QString &url, const QJsonObject &body, std::function<void(int, QJsonObject)> done)
{
    QNetworkRequest request {QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(10000);
    QNetworkReply *reply = m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        reply->deleteLater();
        done(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            QJsonDocument::fromJson(reply->readAll()).object());
    });
}

} // namespace tendaro::service::mpesa
