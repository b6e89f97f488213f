#pragma once

#include "records/User.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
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
// the account's deletion through a confirmation that can fail and be retried.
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

public:
    using Deactivate = std::function<QCoro::Task<>()>;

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

    Q_INVOKABLE void openDelete();
    // Confirm, or "Retry" after a failure.
    Q_INVOKABLE void confirmDelete();
    // Refused while the call runs; otherwise closes and goes back to "pending".
    Q_INVOKABLE bool closeDelete();

    void setDeactivate(Deactivate deactivate) { m_deactivate = std::move(deactivate); }
    void setProfile(const std::optional<User> &user, const QString &businessName);

Q_SIGNALS:
    void profileChanged();
    void deleteChanged();
    // The account is gone and the session with it.
    void deleted();

private:
    void readShell();
    QCoro::Task<> runDelete();
    void setDeleteState(bool open, const QString &state, bool deleting);

    ProfileRows m_profile = profileRows(std::nullopt);
    QString m_businessName = QStringLiteral("—");
    bool m_vatRegistered = false;
    bool m_deleteOpen = false;
    QString m_deleteState = QStringLiteral("pending");
    bool m_deleting = false;
    Deactivate m_deactivate;
};

} // namespace tendaro
