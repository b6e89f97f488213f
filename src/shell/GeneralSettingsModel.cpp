#include "GeneralSettingsModel.h"

#include "Formatting.h"
#include "Router.h"
#include "Shell.h"
#include "ToastModel.h"
#include "records/Error.h"
#include "records/LanguageNotice.h"
#include "records/PermissionKeys.h"
#include "session/AuthProvider.h"
#include "session/BusinessProvider.h"
#include "session/Failure.h"
#include "session/PermissionsProvider.h"
#include "store/ShopProvider.h"

#include <QCoreApplication>
#include <QPointer>

namespace tendaro {

namespace {

// The fields the page shows an error under; "discount_limits" is the limits' own line.
const QStringList kFormFields = {QStringLiteral("name"),          QStringLiteral("phone_number"),
                                 QStringLiteral("address"),       QStringLiteral("tax_pin"),
                                 QStringLiteral("vat_registered"), QStringLiteral("default_vat_band"),
                                 QStringLiteral("mpesa_till"),    QStringLiteral("mpesa_paybill"),
                                 QStringLiteral("discount_limits"), QStringLiteral("discount_limits.manager"),
                                 QStringLiteral("discount_limits.sales_rep"), QStringLiteral("share_held_sales")};

// Saves through the store, and the business list takes the answer.
QCoro::Task<Business> updateThroughStore(QPointer<ShopProvider> shop, QPointer<BusinessProvider> businesses, QString id,
                                         QJsonObject changes)
{
    if (!shop || !shop->store())
        throw Error(QCoreApplication::translate("GeneralSettingsModel", "The shop is still opening. Try again in a moment."));
    const Business answer = co_await shop->store()->updateBusiness(std::move(id), std::move(changes));
    if (businesses)
        businesses->adoptBusiness(answer);
    co_return answer;
}

} // namespace

ProfileRows profileRows(const std::optional<User> &user)
{
    const QString fullName = user ? user->full_name : QString();
    const QString name = user ? user->name : QString();
    const QString phone = user ? user->phone : QString();
    ProfileRows rows;
    rows.displayName = displayName(fullName, name);
    rows.initials = initialsFor(rows.displayName, phone);
    rows.name = orDash(displayName(fullName, name, QString()));
    rows.phone = orDash(phone);
    rows.email = orDash(user ? user->email : QString());
    return rows;
}

GeneralSettingsModel::GeneralSettingsModel(QObject *parent) : QObject(parent), m_form(new BusinessSettingsForm(this))
{
    onLanguageChange(this, [this] { Q_EMIT rowsChanged(); });
    if (Shell *shell = Shell::instance()) {
        connect(shell, &Shell::profileChanged, this, &GeneralSettingsModel::readShell);
        connect(shell->permissions(), &PermissionsProvider::answerChanged, this, &GeneralSettingsModel::readShell);
        m_update = [shop = QPointer<ShopProvider>(shell->shop()), businesses = QPointer<BusinessProvider>(shell->businesses())](
                       QString id, QJsonObject changes) {
            return updateThroughStore(shop, businesses, std::move(id), std::move(changes));
        };
        QPointer<AuthProvider> auth(shell->auth());
        m_deactivate = [auth]() -> QCoro::Task<> {
            if (!auth)
                throw Error(tr("Not signed in"));
            return auth->deactivateAccount();
        };
        readShell();
    }
}

void GeneralSettingsModel::readShell()
{
    Shell *shell = Shell::instance();
    if (!shell)
        return;
    setProfile(shell->auth()->user(), shell->businessName());
    const std::optional<Business> business = shell->businesses()->business();
    setVatRegistered(business && business->vat_registered);
    setBusiness(business, business && shell->permissions()->can(QLatin1String(permission::kManageTeam)));
}

void GeneralSettingsModel::setBusiness(const std::optional<Business> &business, bool canEdit)
{
    const bool another = (business ? business->id : QString()) != m_form->loaded().id;
    // What the user is typing stays through a refresh of the same business.
    if (business && *business != m_form->loaded() && (another || !m_form->dirty())) {
        m_form->load(*business);
        Q_EMIT rowsChanged();
    } else if (!business && m_form->hasBusiness()) {
        m_form->load(Business{});
        Q_EMIT rowsChanged();
    }
    if (another)
        setSaveState(m_saving, {}, {});
    if (canEdit != m_canEdit) {
        m_canEdit = canEdit;
        Q_EMIT editChanged();
    }
}

QString GeneralSettingsModel::vatBandText(const QString &band)
{
    const QString meaning = band == QLatin1String("A") ? tr("Exempt")
        : band == QLatin1String("B")                   ? QStringLiteral("16 %")
        : band == QLatin1String("C")                   ? tr("Zero-rated")
        : band == QLatin1String("E")                   ? QStringLiteral("8 %")
                                                       : tr("Non-VAT");
    return tr("%1 · %2", "VAT band letter and its meaning").arg(band, meaning);
}

QVariantList GeneralSettingsModel::vatBands() const
{
    QVariantList bands;
    for (const char *band : {"A", "B", "C", "D", "E"})
        bands.append(QVariantMap{{QStringLiteral("label"), vatBandText(QLatin1String(band))},
                                 {QStringLiteral("value"), QLatin1String(band)}});
    return bands;
}

QVariantList GeneralSettingsModel::rows() const
{
    if (!m_form->hasBusiness())
        return {};
    const Business &business = m_form->loaded();
    const auto row = [](const QString &label, const QString &value, const char *name) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), orDash(value)},
                           {QStringLiteral("name"), QLatin1String(name)}};
    };
    const auto percent = [&business](const char *role) {
        return tr("%1 %", "a whole percent").arg(BusinessSettingsForm::limitOf(business, QLatin1String(role)));
    };
    return {row(tr("Phone"), business.phone_number, "businessPhoneRow"),
            row(tr("Address"), business.address, "businessAddressRow"),
            row(tr("KRA PIN"), business.tax_pin, "businessTaxPinRow"),
            row(tr("VAT registered"), business.vat_registered ? tr("Yes") : tr("No"), "businessVatRow"),
            row(tr("Default VAT band"), vatBandText(business.default_vat_band), "businessVatBandRow"),
            row(tr("M-Pesa till"), business.mpesa_till, "businessTillRow"),
            row(tr("Paybill"), business.mpesa_paybill, "businessPaybillRow"),
            row(tr("Managers' discount limit"), percent("manager"), "businessManagerLimitRow"),
            row(tr("Sales reps' discount limit"), percent("sales_rep"), "businessSalesRepLimitRow")};
}

void GeneralSettingsModel::setSaveState(bool saving, const QVariantMap &errors, const QString &saveError)
{
    if (saving == m_saving && errors == m_errors && saveError == m_saveError)
        return;
    m_saving = saving;
    m_errors = errors;
    m_saveError = saveError;
    Q_EMIT editChanged();
}

void GeneralSettingsModel::revert()
{
    if (m_saving)
        return;
    m_form->revert();
    setSaveState(false, {}, {});
}

void GeneralSettingsModel::save()
{
    if (m_saving || !m_canEdit || !m_form->hasBusiness() || !m_update || !m_form->dirty())
        return;
    runSave();
}

QCoro::Task<> GeneralSettingsModel::runSave()
{
    QPointer<GeneralSettingsModel> self(this);
    const UpdateBusiness update = m_update;
    const QString id = m_form->loaded().id;
    const QJsonObject changes = m_form->changes();
    setSaveState(true, {}, {});
    std::optional<Business> answer;
    std::exception_ptr failure;
    try {
        answer = co_await update(id, changes);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (answer) {
        setSaveState(false, {}, {});
        m_form->load(*answer);
        Q_EMIT rowsChanged();
        if (Shell *shell = Shell::instance())
            shell->toasts()->show(tr("Business settings saved"), Tone::Success);
        Q_EMIT saved(*answer);
        co_return;
    }

    QVariantMap errors;
    QString line;
    try {
        std::rethrow_exception(failure);
    } catch (const NeedsConnectionError &) {
        line = tr("You're offline. Business settings are kept on the service: connect, then save again.");
    } catch (...) {
        const Failure seen = Failure::from(failure);
        QStringList unshown;
        for (auto it = seen.details.cbegin(); it != seen.details.cend(); ++it) {
            // The scale rules' fields go by their rule: "scale_barcodes.rules.0.prefix".
            if (kFormFields.contains(it.key()) || it.key().startsWith(QLatin1String("scale_barcodes")))
                errors.insert(it.key(), it.value());
            else
                unshown << it.value();
        }
        line = !unshown.isEmpty() ? unshown.join(QLatin1Char(' '))
             : !errors.isEmpty()  ? tr("Check the fields marked above.")
                                  : seen.messageOr(errorText(failure));
    }
    setSaveState(false, errors, line);
}

void GeneralSettingsModel::setVatRegistered(bool registered)
{
    if (registered == m_vatRegistered)
        return;
    m_vatRegistered = registered;
    Q_EMIT profileChanged();
}

void GeneralSettingsModel::setProfile(const std::optional<User> &user, const QString &businessName)
{
    const ProfileRows rows = profileRows(user);
    const QString business = orDash(businessName);
    if (rows == m_profile && business == m_businessName)
        return;
    m_profile = rows;
    m_businessName = business;
    Q_EMIT profileChanged();
}

QVariantMap GeneralSettingsModel::deleteMessages() const
{
    return {{QStringLiteral("pending"),
                QVariantMap {{QStringLiteral("title"), tr("Delete your account?")},
                    {QStringLiteral("description"),
                        tr("You'll be signed out on every device and won't be able to sign in with this "
                           "phone number again. Your business records are kept.")},
                    {QStringLiteral("actionText"), tr("Delete account")}}},
        {QStringLiteral("error"),
            QVariantMap {{QStringLiteral("title"), tr("Couldn't delete your account")},
                {QStringLiteral("description"), tr("Check that you're online and try again.")},
                {QStringLiteral("actionText"), tr("Retry")}}}};
}

void GeneralSettingsModel::setDeleteState(bool open, const QString &state, bool deleting)
{
    if (open == m_deleteOpen && state == m_deleteState && deleting == m_deleting)
        return;
    m_deleteOpen = open;
    m_deleteState = state;
    m_deleting = deleting;
    Q_EMIT deleteChanged();
}

void GeneralSettingsModel::openDelete() { setDeleteState(true, QStringLiteral("pending"), false); }

bool GeneralSettingsModel::closeDelete()
{
    if (m_deleting)
        return false;
    setDeleteState(false, QStringLiteral("pending"), false);
    return true;
}

void GeneralSettingsModel::confirmDelete()
{
    if (m_deleting || !m_deleteOpen || !m_deactivate)
        return;
    runDelete();
}

QCoro::Task<> GeneralSettingsModel::runDelete()
{
    QPointer<GeneralSettingsModel> self(this);
    // The page goes away as the session ends; the router stays.
    QPointer<Router> router(Shell::instance() ? Shell::instance()->router() : nullptr);
    setDeleteState(true, m_deleteState, true);
    const Deactivate deactivate = m_deactivate;
    bool failed = false;
    try {
        co_await deactivate();
    } catch (...) {
        failed = true;
    }
    if (failed) {
        // Still signed in: the dialog says so and offers to try again.
        if (self)
            self->setDeleteState(true, QStringLiteral("error"), false);
        co_return;
    }
    if (self) {
        self->setDeleteState(false, QStringLiteral("pending"), false);
        Q_EMIT self->deleted();
    }
    if (router)
        router->replace(QStringLiteral("/login"));
}

} // namespace tendaro
