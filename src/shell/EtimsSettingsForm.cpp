#include "EtimsSettingsForm.h"

#include "LocaleProvider.h"
#include "Shell.h"
#include "ToastModel.h"
#include "records/Error.h"
#include "records/LanguageNotice.h"
#include "session/BusinessProvider.h"
#include "session/Failure.h"
#include "store/ShopProvider.h"
#include "store/ShopStore.h"

namespace tendaro {

namespace {

// The fields the section shows an error under.
const QStringList kEtimsFields = {QStringLiteral("environment"), QStringLiteral("tax_pin"), QStringLiteral("branch_id"),
    QStringLiteral("device_serial"), QStringLiteral("base_url"), QStringLiteral("pending_text")};

QString shownTime(const QString &iso)
{
    Shell *shell = Shell::instance();
    return shell && shell->locale() ? shell->locale()->formatDateTime(iso) : iso;
}

} // namespace

EtimsSettingsForm::EtimsSettingsForm(QObject *parent)
    : QObject(parent)
{
    // What may be tested follows what was typed.
    connect(this, &EtimsSettingsForm::changed, this, &EtimsSettingsForm::stateChanged);
    onLanguageChange(this, [this] {
        Q_EMIT languageChanged();
        if (!m_testing && m_testTone == Tone::Plain)
            setTestLine(lastTestLineOf(m_loaded), Tone::Plain);
    });
    Shell *shell = Shell::instance();
    if (!shell || !shell->businesses())
        return;
    BusinessProvider *businesses = shell->businesses();
    const auto follow = [this, businesses] {
        const std::optional<Business> business = businesses->business();
        const bool another = (business ? business->id : QString()) != (m_business ? m_business->id : QString());
        if (another || (business && m_business && business->role != m_business->role))
            setBusiness(business);
        else
            m_business = business;
    };
    connect(businesses, &BusinessProvider::businessChanged, this, follow);
    connect(businesses, &BusinessProvider::businessIdChanged, this, follow);
    if (ShopProvider *shop = shell->shop()) {
        connect(shop, &ShopProvider::storeChanged, this, [this] {
            if (shown() && !m_loading)
                load();
        });
    }
    m_business = businesses->business();
    if (shown())
        load();
}

void EtimsSettingsForm::setStore(ShopStore *store)
{
    m_store = store;
    m_ownStore = true;
}

ShopStore *EtimsSettingsForm::store() const
{
    if (m_ownStore)
        return m_store;
    Shell *shell = Shell::instance();
    return shell && shell->shop() ? shell->shop()->store() : nullptr;
}

void EtimsSettingsForm::setBusiness(const std::optional<Business> &business)
{
    const bool was = shown();
    m_business = business;
    fill(EtimsSetup {});
    setOutcome({}, {});
    setTestLine({}, Tone::Plain);
    if (was != shown())
        Q_EMIT shownChanged();
    if (shown())
        load();
}

bool EtimsSettingsForm::shown() const
{
    return m_business && !m_business->id.isEmpty() && m_business->role == QLatin1String("owner");
}

void EtimsSettingsForm::setEnvironment(const QString &environment)
{
    if (environment == m_environment)
        return;
    m_environment = environment;
    Q_EMIT changed();
}

QVariantList EtimsSettingsForm::environments() const
{
    const auto option = [](const char *value, const QString &label) {
        return QVariantMap {{QStringLiteral("value"), QLatin1String(value)}, {QStringLiteral("label"), label}};
    };
    return {option("off", tr("Off")), option("fake", tr("Fake KRA (trial)")), option("sandbox", tr("KRA sandbox")),
        option("production", tr("KRA production"))};
}

bool EtimsSettingsForm::addressShown() const
{
    return m_environment == QLatin1String("sandbox") || m_environment == QLatin1String("production");
}

bool EtimsSettingsForm::canTest() const
{
    return shown() && m_loaded.environment != QLatin1String("off") && !m_loading && !m_saving && !m_testing && !dirty();
}

EtimsSetup EtimsSettingsForm::current() const
{
    EtimsSetup setup = m_loaded;
    setup.environment = m_environment;
    setup.tax_pin = m_taxPin.trimmed().toUpper();
    setup.branch_id = m_branchId.trimmed();
    setup.device_serial = m_deviceSerial.trimmed();
    // The address belongs to KRA's own systems; the others have theirs.
    setup.base_url = addressShown() ? m_baseUrl.trimmed() : QString();
    setup.pending_text = m_pendingText.trimmed();
    return setup;
}

void EtimsSettingsForm::fill(const EtimsSetup &setup)
{
    m_loaded = setup;
    // A business never set up starts from its own KRA PIN.
    if (m_loaded.tax_pin.isEmpty() && m_business)
        m_loaded.tax_pin = m_business->tax_pin.toUpper();
    if (m_loaded.branch_id.isEmpty())
        m_loaded.branch_id = QStringLiteral("00");
    if (m_loaded.environment != QLatin1String("sandbox") && m_loaded.environment != QLatin1String("production"))
        m_loaded.base_url.clear();
    m_environment = m_loaded.environment;
    m_taxPin = m_loaded.tax_pin;
    m_branchId = m_loaded.branch_id;
    m_deviceSerial = m_loaded.device_serial;
    m_baseUrl = m_loaded.base_url;
    m_pendingText = m_loaded.pending_text;
    Q_EMIT changed();
    Q_EMIT stateChanged();
}

void EtimsSettingsForm::revert()
{
    if (m_saving)
        return;
    fill(m_loaded);
    setOutcome({}, {});
}

void EtimsSettingsForm::setState(bool loading, bool saving, bool testing)
{
    if (loading == m_loading && saving == m_saving && testing == m_testing)
        return;
    m_loading = loading;
    m_saving = saving;
    m_testing = testing;
    Q_EMIT stateChanged();
}

void EtimsSettingsForm::setOutcome(const QVariantMap &errors, const QString &saveError)
{
    if (errors == m_errors && saveError == m_saveError)
        return;
    m_errors = errors;
    m_saveError = saveError;
    Q_EMIT stateChanged();
}

void EtimsSettingsForm::setTestLine(const QString &line, Tone::Value tone)
{
    if (line == m_testLine && tone == m_testTone)
        return;
    m_testLine = line;
    m_testTone = tone;
    Q_EMIT stateChanged();
}

QString EtimsSettingsForm::testLineOf(const EtimsTestResult &result)
{
    if (result.ok)
        return result.control_unit_id.isEmpty() ? tr("Connected to KRA.")
                                                : tr("Connected to KRA: control unit %1").arg(result.control_unit_id);
    QString reason = result.message.trimmed();
    if (reason.isEmpty())
        reason = tr("KRA did not answer.");
    if (!result.code.isEmpty())
        reason = tr("%1 (code %2)", "KRA's reason and its code").arg(reason, result.code);
    return tr("Not connected: %1").arg(reason);
}

QString EtimsSettingsForm::lastTestLineOf(const EtimsSetup &setup)
{
    if (setup.environment == QLatin1String("off"))
        return {};
    if (setup.last_test_at.isEmpty())
        return tr("Not tested yet.");
    const EtimsTestResult last {
        setup.last_test_ok, setup.last_test_code, setup.last_test_message, setup.control_unit_id};
    return tr("Last test %1: %2").arg(shownTime(setup.last_test_at), testLineOf(last));
}

QCoro::Task<> EtimsSettingsForm::loadTask()
{
    QPointer<EtimsSettingsForm> self(this);
    ShopStore *from = store();
    if (!from || !shown() || m_saving)
        co_return;
    const QString business = m_business->id;
    setState(true, false, m_testing);
    std::optional<EtimsSetup> answer;
    QString failure;
    try {
        answer = co_await from->etimsSetup();
    } catch (const NeedsConnectionError &) {
        failure = tr("You're offline. The eTIMS settings are kept on the service: they show once the till is online.");
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    // Another business was chosen meanwhile: its own load follows.
    if (!self || !m_business || m_business->id != business)
        co_return;
    setState(false, false, m_testing);
    if (!answer) {
        setOutcome({}, failure);
        co_return;
    }
    fill(*answer);
    setOutcome({}, {});
    setTestLine(lastTestLineOf(m_loaded), Tone::Plain);
}

QCoro::Task<> EtimsSettingsForm::saveTask()
{
    QPointer<EtimsSettingsForm> self(this);
    ShopStore *to = store();
    if (!to || !shown() || m_loading || m_saving || m_testing || !dirty())
        co_return;
    setState(false, true, false);
    setOutcome({}, {});
    std::optional<EtimsSetup> answer;
    std::exception_ptr failure;
    try {
        answer = co_await to->saveEtimsSetup(current());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    setState(false, false, false);
    if (answer) {
        fill(*answer);
        // A change of where or as whom clears the service's connection: test again.
        setTestLine(lastTestLineOf(m_loaded), Tone::Plain);
        if (Shell *shell = Shell::instance()) {
            // This till's screens follow at once; the others at their next list of businesses.
            if (m_business && shell->businesses()) {
                Business changed = *m_business;
                changed.etims_enabled = m_loaded.environment != QLatin1String("off");
                changed.etims_pending_text = m_loaded.pending_text;
                shell->businesses()->adoptBusiness(changed);
            }
            shell->toasts()->show(tr("eTIMS settings saved"), Tone::Success);
        }
        co_return;
    }
    QVariantMap errors;
    QString line;
    try {
        std::rethrow_exception(failure);
    } catch (const NeedsConnectionError &) {
        line = tr("You're offline. The eTIMS settings are kept on the service: connect, then save again.");
    } catch (...) {
        const Failure seen = Failure::from(failure);
        QStringList unshown;
        for (auto it = seen.details.cbegin(); it != seen.details.cend(); ++it) {
            if (kEtimsFields.contains(it.key()))
                errors.insert(it.key(), it.value());
            else
                unshown << it.value();
        }
        line = !unshown.isEmpty() ? unshown.join(QLatin1Char(' '))
            : !errors.isEmpty()   ? tr("Check the fields marked above.")
                                  : seen.messageOr(errorText(failure));
    }
    setOutcome(errors, line);
}

QCoro::Task<> EtimsSettingsForm::testTask()
{
    QPointer<EtimsSettingsForm> self(this);
    ShopStore *through = store();
    if (!through || !canTest())
        co_return;
    setState(false, false, true);
    setTestLine(tr("Asking KRA…"), Tone::Info);
    std::optional<EtimsTestResult> answer;
    QString failure;
    try {
        answer = co_await through->testEtims();
    } catch (const NeedsConnectionError &) {
        failure = tr("You're offline. The service tests its connection to KRA: connect, then test again.");
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    setState(false, false, false);
    if (!answer) {
        setTestLine(failure, Tone::Error);
        co_return;
    }
    if (answer->ok && !answer->control_unit_id.isEmpty())
        m_loaded.control_unit_id = answer->control_unit_id;
    m_loaded.initialised = m_loaded.initialised || answer->ok;
    setTestLine(testLineOf(*answer), answer->ok ? Tone::Success : Tone::Error);
}

} // namespace tendaro
