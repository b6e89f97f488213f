#include "EtimsCodes.h"
#include "EtimsSettings.h"
#include "FakeKra.h"
#include "KraClient.h"

#include "../ServiceCore.h"

#include <QEventLoop>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QUrl>

namespace tendaro::service {

using namespace etims;

namespace {

// Only the owner sees or changes where the business's invoices go: the
// settings lead to KRA's communication key.
void requireOwner(const Context &context)
{
    if (!context.member || context.member->role != QLatin1String("owner"))
        fail(403, QStringLiteral("FORBIDDEN"), QStringLiteral("Only the owner can change the eTIMS settings."));
}

Settings settingsOf(ServiceCore &core, const QString &businessId)
{
    Settings settings = loadSettings(core.db, core.etimsSealKey, businessId);
    // Never set up: start from the PIN the business already gave.
    if (settings.tin.isEmpty() && !settings.enabled())
        settings.tin = core.db.value(QStringLiteral("SELECT tax_pin FROM businesses WHERE id = $1"), {businessId})
                           .toString()
                           .trimmed()
                           .toUpper();
    return settings;
}

// What names the device to KRA; a change of any of it needs a new initialisation.
bool sameDevice(const Settings &a, const Settings &b)
{
    return a.environment == b.environment && a.tin == b.tin && a.branchId == b.branchId
        && a.deviceSerial == b.deviceSerial && a.baseUrl == b.baseUrl;
}

Reply getSettings(ServiceCore &core, Context &context)
{
    requireOwner(context);
    return ok(settingsOf(core, context.businessId()).publicJson());
}

Reply putSettings(ServiceCore &core, Context &context)
{
    requireOwner(context);
    static const QRegularExpression kraPin(QStringLiteral("^[A-Z][0-9]{9}[A-Z]$"));
    static const QRegularExpression branchPattern(QStringLiteral("^[0-9]{2}$"));
    const Settings before = loadSettings(core.db, core.etimsSealKey, context.businessId());
    Settings settings = before;
    Fields fields(context.json());

    // Fields not given keep their value.
    if (const auto name = fields.optionalText(QStringLiteral("environment"), 20)) {
        if (const auto environment = parseEnvironment(name->trimmed().toLower()))
            settings.environment = *environment;
        else
            fields.error(QStringLiteral("environment"), QStringLiteral("Choose off, fake, sandbox or production."));
    }
    if (const auto pin = fields.optionalText(QStringLiteral("tax_pin"), 40))
        settings.tin = pin->trimmed().toUpper();
    if (const auto branch = fields.optionalText(QStringLiteral("branch_id"), 10))
        settings.branchId = branch->trimmed();
    if (const auto serial = fields.optionalText(QStringLiteral("device_serial"), 100))
        settings.deviceSerial = serial->trimmed();
    if (const auto address = fields.optionalText(QStringLiteral("base_url"), 300))
        settings.baseUrl = address->trimmed();
    if (const auto text = fields.optionalText(QStringLiteral("pending_text"), 200))
        settings.pendingText = text->trimmed();

    const bool on = settings.enabled();
    if ((on || !settings.tin.isEmpty()) && !kraPin.match(settings.tin).hasMatch())
        fields.error(QStringLiteral("tax_pin"),
            QStringLiteral("Enter the KRA PIN as KRA writes it: a letter, 9 digits and a letter, e.g. P051234567X."));
    if (!branchPattern.match(settings.branchId).hasMatch())
        fields.error(QStringLiteral("branch_id"), QStringLiteral("KRA's branch id is two digits, 00 for the head office."));
    if (on && settings.deviceSerial.isEmpty())
        fields.error(QStringLiteral("device_serial"), QStringLiteral("Enter the device serial number KRA registered."));
    if (!settings.baseUrl.isEmpty()) {
        const QUrl url(settings.baseUrl, QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
            fields.error(QStringLiteral("base_url"),
                QStringLiteral("Enter KRA's address as https://..., or leave it empty for KRA's own."));
    }
    fields.check();

    if (!sameDevice(before, settings)) {
        settings.communicationKey.clear();
        settings.controlUnitId.clear();
        settings.initialisedAt.clear();
        settings.lastTestAt.clear();
        settings.lastTestOk = false;
        settings.lastTestCode.clear();
        settings.lastTestMessage.clear();
    }
    settings.businessId = context.businessId();
    saveSettings(core.db, core.etimsSealKey, settings);
    return ok(settings.publicJson());
}

Reply testAnswer(bool success, const QString &code, const QString &message, const QString &controlUnitId)
{
    return ok(QJsonObject {{QStringLiteral("ok"), success}, {QStringLiteral("code"), code},
        {QStringLiteral("message"), message}, {QStringLiteral("control_unit_id"), controlUnitId}});
}

// One request to KRA, waited for on the worker thread that runs it, with a
// client of that thread's own.
KraAnswer callKra(const QUrl &baseUrl, const QString &operation, const Branch &branch, const QString &key,
    const QJsonObject &body, int timeout)
{
    KraAnswer answer;
    QEventLoop loop;
    KraClient client;
    client.setTimeout(timeout);
    client.call(baseUrl, operation, branch, key, body, [&](KraAnswer given) {
        answer = std::move(given);
        loop.quit();
    });
    loop.exec();
    return answer;
}

Reply testConnection(ServiceCore &core, Context &context)
{
    requireOwner(context);
    const QString businessId = context.businessId();
    const Settings settings = loadSettings(core.db, core.etimsSealKey, businessId);
    if (!settings.enabled())
        return testAnswer(false, {}, QStringLiteral("eTIMS is off for this business: choose where its invoices go first."), {});
    const QUrl baseUrl = baseUrlOf(settings, core.etimsFakeUrl);
    if (baseUrl.isEmpty())
        return testAnswer(false, {}, QStringLiteral("This service runs no fake KRA: start it with --etims fake."), {});

    // No key yet: initialise, which hands it out; else a code list serves as a ping.
    const bool initialise = settings.communicationKey.isEmpty();
    const QString operation = initialise ? kOpInitialise : kOpCodeList;
    const QJsonObject body
        = initialise ? initialisationBody(settings) : QJsonObject {{QStringLiteral("lastReqDt"), kCodeListsSince}};
    const auto answer = std::make_shared<KraAnswer>();
    const int timeout = core.config.etimsTimeoutMilliseconds;
    const QString key = settings.communicationKey;
    const Branch branch = settings.branch();
    ServiceCore *c = &core;
    return offload([answer, baseUrl, operation, branch, key, body, timeout] {
        *answer = callKra(baseUrl, operation, branch, key, body, timeout);
    },
        [c, answer, businessId, settings, initialise] {
            Settings current = loadSettings(c->db, c->etimsSealKey, businessId);
            if (!sameDevice(current, settings))
                return testAnswer(false, {}, QStringLiteral("The settings changed during the test: test again."), {});
            bool success = false;
            QString message;
            qint64 lastInvoice = 0;
            if (!answer->answered) {
                message = answer->problem;
            } else if (initialise ? !applyInitialisation(current, *answer, &lastInvoice)
                                  : !(answer->ok() || answer->code == kResultNoSearchResult)) {
                message = answer->ok() ? QStringLiteral("KRA's answer held no communication key.")
                                       : QStringLiteral("KRA refused: %1").arg(answer->message.isEmpty()
                                                 ? QStringLiteral("code %1").arg(answer->code)
                                                 : answer->message);
            } else {
                success = true;
                message = initialise ? QStringLiteral("Connected: KRA initialised this device as control unit %1.")
                                           .arg(current.controlUnitId)
                                     : QStringLiteral("Connected: KRA answered.");
            }
            // A device KRA already knows goes on from the last invoice number KRA has of it.
            if (success && lastInvoice > 0) {
                c->db.exec(QStringLiteral("INSERT INTO etims_invoice_numbers (business_id, branch_id, last_number) "
                                          "VALUES ($1, $2, 0) ON CONFLICT (business_id, branch_id) DO NOTHING"),
                    {businessId, current.branchId});
                c->db.exec(QStringLiteral("UPDATE etims_invoice_numbers SET last_number = $3 "
                                          "WHERE business_id = $1 AND branch_id = $2 AND last_number < $3"),
                    {businessId, current.branchId, lastInvoice});
            }
            current.lastTestAt = c->now();
            current.lastTestOk = success;
            current.lastTestCode = answer->code;
            current.lastTestMessage = message;
            saveSettings(c->db, c->etimsSealKey, current);
            return testAnswer(success, answer->code, message, current.controlUnitId);
        });
}

} // namespace

std::unique_ptr<FakeKra> startFakeKra(ServiceCore &core)
{
    if (!core.config.etimsFake)
        return nullptr;
    // The same key after a restart, so that the devices initialised before still hold a good one.
    const QString key = QString::fromLatin1(QMessageAuthenticationCode::hash(QByteArrayLiteral("tendaro fake kra key"),
        core.signingKey, QCryptographicHash::Sha256)
                                                .toHex()
                                                .left(32));
    auto fake = std::make_unique<FakeKra>(key);
    for (const Settings &settings : enabledSettings(core.db, core.etimsSealKey)) {
        if (settings.environment != Environment::Fake)
            continue;
        const qint64 last = core.db
                                .value(QStringLiteral("SELECT MAX(invoice_number) FROM etims_documents WHERE business_id = $1 "
                                                      "AND branch_id = $2 AND state = 'signed'"),
                                    {settings.businessId, settings.branchId})
                                .toLongLong();
        const qint64 lastStock
            = core.db
                  .value(QStringLiteral("SELECT last_value FROM etims_sequences WHERE business_id = $1 AND name = $2"),
                      {settings.businessId, QStringLiteral("stock_movement:") + settings.branchId})
                  .toLongLong();
        fake->resume(settings.branch(), last, lastStock);
    }
    const quint16 port = fake->listen();
    if (port == 0)
        throw std::runtime_error("the fake KRA could not listen on loopback");
    core.etimsFakeUrl = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    return fake;
}

void addEtimsRoutes(Router &router, ServiceCore &core)
{
    ServiceCore *c = &core;
    router.add(QStringLiteral("GET"), QStringLiteral("businesses/:business/etims"), Access::Business, {},
        [c](Context &x) { return getSettings(*c, x); });
    router.add(QStringLiteral("PUT"), QStringLiteral("businesses/:business/etims"), Access::Business, {},
        [c](Context &x) { return putSettings(*c, x); });
    router.add(QStringLiteral("POST"), QStringLiteral("businesses/:business/etims/test"), Access::Business, {},
        [c](Context &x) { return testConnection(*c, x); });
}

} // namespace tendaro::service
