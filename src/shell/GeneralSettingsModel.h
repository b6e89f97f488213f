#pragma once

#include "BusinessSettingsForm.h"
#include "records/User.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tendaro {

// The profile card's lines: the display name (full name, else name, else
// "Account"), its initials, and the rows, with "—" for what is missing.
struct ProfileRows
{
    QString displayName;
    QString initials;
    QString name;
    QString phone;
    QString email;
    bool operator==(const ProfileRows &) const = default;
};
ProfileRows profileRows(const std::optional<User> &user);

// The general settings page: the signed-in profile, the chosen business and
// its settings, which those who manage the team change and save on the
// service, and the account's deletion through a confirmation that can fail
// and be retried.
class GeneralSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString displayName READ displayName NOTIFY profileChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY profileChanged)
    Q_PROPERTY(QString nameText READ nameText NOTIFY profileChanged)
    Q_PROPERTY(QString phoneText READ phoneText NOTIFY profileChanged)
    Q_PROPERTY(QString emailText READ emailText NOTIFY profileChanged)
    Q_PROPERTY(QString businessName READ businessName NOTIFY profileChanged)
    Q_PROPERTY(bool vatRegistered READ vatRegistered NOTIFY profileChanged)
    Q_PROPERTY(bool deleteOpen READ deleteOpen NOTIFY deleteChanged)
    // "pending" or "error".
    Q_PROPERTY(QString deleteState READ deleteState NOTIFY deleteChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deleteChanged)
    Q_PROPERTY(QVariantMap deleteMessages READ deleteMessages CONSTANT)
    Q_PROPERTY(tendaro::BusinessSettingsForm *form READ form CONSTANT)
    // The user may change the business's settings (manageTeam); else the
    // page shows them as rows.
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY editChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY editChanged)
    // Field (wire name, "discount_limits.manager" for a limit) to its message.
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY editChanged)
    // The line under the Save button: offline, or what no field shows.
    Q_PROPERTY(QString saveError READ saveError NOTIFY editChanged)
    // The settings as rows {label, value, name}, for those who may not change them.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList vatBands READ vatBands NOTIFY rowsChanged)

public:
    using Deactivate = std::function<QCoro::Task<>()>;
    using UpdateBusiness = std::function<QCoro::Task<Business>(QString id, QJsonObject changes)>;

    // Follows the application's session and business, and deletes through
    // the session's deactivateAccount.
    explicit GeneralSettingsModel(QObject *parent = nullptr);

    QString displayName() const { return m_profile.displayName; }
    QString initials() const { return m_profile.initials; }
    QString nameText() const { return m_profile.name; }
    QString phoneText() const { return m_profile.phone; }
    QString emailText() const { return m_profile.email; }
    QString businessName() const { return m_businessName; }
    bool vatRegistered() const { return m_vatRegistered; }
    void setVatRegistered(bool registered);

    bool deleteOpen() const { return m_deleteOpen; }
    QString deleteState() const { return m_deleteState; }
    bool deleting() const { return m_deleting; }
    QVariantMap deleteMessages() const;

    BusinessSettingsForm *form() const { return m_form; }
    bool canEdit() const { return m_canEdit; }
    bool saving() const { return m_saving; }
    QVariantMap errors() const { return m_errors; }
    QString saveError() const { return m_saveError; }
    QVariantList rows() const;
    QVariantList vatBands() const;
    // "B · 16 %"
    static QString vatBandText(const QString &band);

    // Sends what changed; the business list takes the answer. Refused while
    // a save runs, and for those who may not change the settings.
    Q_INVOKABLE void save();
    Q_INVOKABLE void revert();

    Q_INVOKABLE void openDelete();
    // Confirm, or "Retry" after a failure.
    Q_INVOKABLE void confirmDelete();
    // Refused while the call runs; otherwise closes and goes back to "pending".
    Q_INVOKABLE bool closeDelete();

    void setDeactivate(Deactivate deactivate) { m_deactivate = std::move(deactivate); }
    void setUpdateBusiness(UpdateBusiness update) { m_update = std::move(update); }
    // The business the form follows and whether the user may change it.
    void setBusiness(const std::optional<Business> &business, bool canEdit);
    void setProfile(const std::optional<User> &user, const QString &businessName);

Q_SIGNALS:
    void profileChanged();
    void deleteChanged();
    // The account is gone and the session with it.
    void deleted();
    void editChanged();
    void rowsChanged();
    // The service took the change; the business list has it.
    void saved(const tendaro::Business &business);

private:
    void readShell();
    QCoro::Task<> runDelete();
    QCoro::Task<> runSave();
    void setSaveState(bool saving, const QVariantMap &errors, const QString &saveError);
    void setDeleteState(bool open, const QString &state, bool deleting);

    ProfileRows m_profile = profileRows(std::nullopt);
    QString m_businessName = QStringLiteral("—");
    bool m_vatRegistered = false;
    bool m_deleteOpen = false;
    QString m_deleteState = QStringLiteral("pending");
    bool m_deleting = false;
    Deactivate m_deactivate;
    UpdateBusiness m_update;
    BusinessSettingsForm *m_form;
    bool m_canEdit = false;
    bool m_saving = false;
    QVariantMap m_errors;
    QString m_saveError;
};

} // namespace tendaro
