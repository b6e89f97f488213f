#pragma once

#include "platform/LatestAnswer.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlListProperty>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

class DataColumn;
class ServerList;
class ShopStore;

// The members screen: the paged member table, the pending invitations
// (loaded apart, shown in memory), the invitation form, the confirmations
// for suspending a member and cancelling an invitation, and the error
// notice. Every success reloads both lists.
class MembersModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("tables/DataColumn.h")
    Q_MOC_INCLUDE("tables/ServerList.h")
    Q_PROPERTY(QObject *store READ storeObject WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(tendaro::ServerList *list READ list CONSTANT)
    Q_PROPERTY(QQmlListProperty<tendaro::DataColumn> memberColumns READ memberColumnsProperty CONSTANT)
    Q_PROPERTY(QQmlListProperty<tendaro::DataColumn> invitationColumns READ invitationColumnsProperty CONSTANT)
    Q_PROPERTY(QVariantList invitations READ invitations NOTIFY invitationsChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

    Q_PROPERTY(bool inviteOpen READ inviteOpen NOTIFY inviteChanged)
    Q_PROPERTY(bool inviteBusy READ inviteBusy NOTIFY inviteChanged)
    Q_PROPERTY(QString invitePhone READ invitePhone WRITE setInvitePhone NOTIFY inviteChanged)
    Q_PROPERTY(QString inviteRole READ inviteRole WRITE setInviteRole NOTIFY inviteChanged)
    Q_PROPERTY(bool inviteDisabled READ inviteDisabled NOTIFY inviteChanged)
    // {value, label} of each role the form offers.
    Q_PROPERTY(QVariantList roleOptions READ roleOptions NOTIFY textsChanged)

    // The row buttons, {id, label, tone} as on the purchasing screens.
    Q_PROPERTY(QVariantList memberActions READ memberActions NOTIFY textsChanged)
    Q_PROPERTY(QVariantList invitationActions READ invitationActions NOTIFY textsChanged)
    // The user may manage the team (the owner): the row buttons add "Reset PIN".
    Q_PROPERTY(bool canResetPin READ canResetPin WRITE setCanResetPin NOTIFY textsChanged)
    // "", "suspend", "cancel" or "resetPin".
    Q_PROPERTY(QString confirmKind READ confirmKind NOTIFY confirmChanged)
    Q_PROPERTY(bool confirmBusy READ confirmBusy NOTIFY confirmChanged)
    Q_PROPERTY(QVariantMap confirmMessages READ confirmMessages NOTIFY confirmChanged)

public:
    static constexpr auto kSalesRep = "sales_rep";

    explicit MembersModel(QObject *parent = nullptr);
    ~MembersModel() override;

    QObject *storeObject() const;
    void setStore(QObject *store);
    ServerList *list() const { return m_list; }
    QQmlListProperty<DataColumn> memberColumnsProperty() { return {this, &m_memberColumns}; }
    QQmlListProperty<DataColumn> invitationColumnsProperty() { return {this, &m_invitationColumns}; }
    const QList<DataColumn *> &memberColumns() const { return m_memberColumns; }
    const QList<DataColumn *> &invitationColumns() const { return m_invitationColumns; }
    QVariantList invitations() const { return m_invitations; }
    QString error() const { return m_error; }

    bool inviteOpen() const { return m_inviteOpen; }
    bool inviteBusy() const { return m_inviteBusy; }
    QString invitePhone() const { return m_invitePhone; }
    void setInvitePhone(const QString &phone);
    QString inviteRole() const { return m_inviteRole; }
    void setInviteRole(const QString &role);
    bool inviteDisabled() const { return m_invitePhone.trimmed().isEmpty(); }
    QVariantList roleOptions() const;

    QVariantList memberActions() const;
    QVariantList invitationActions() const;
    bool canResetPin() const { return m_canResetPin; }
    void setCanResetPin(bool can);
    // A row button by its id: "makeManager", "suspend", "activate",
    // "resetPin", "accept", "decline" or "cancel".
    Q_INVOKABLE void act(const QString &action, const QString &id);

    QString confirmKind() const { return m_confirmKind; }
    bool confirmBusy() const { return m_confirmBusy; }
    QVariantMap confirmMessages() const;

    Q_INVOKABLE QString invitationStatus(const QVariantMap &row) const;

    // Loads the invitations (the screen opened) and the member page again.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void loadInvitations();

    Q_INVOKABLE void openInvite();
    Q_INVOKABLE void closeInvite();
    Q_INVOKABLE bool submitInvite();

    Q_INVOKABLE void makeManager(const QString &memberId);
    Q_INVOKABLE void activate(const QString &memberId);
    Q_INVOKABLE void askSuspend(const QString &memberId);
    Q_INVOKABLE void askResetPin(const QString &memberId);
    Q_INVOKABLE void accept(const QString &invitationId);
    Q_INVOKABLE void decline(const QString &invitationId);
    Q_INVOKABLE void askCancel(const QString &invitationId);
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void closeConfirm();

    // The same, to be awaited (tests).
    QCoro::Task<> runLoadInvitations();
    QCoro::Task<> runInvite();
    QCoro::Task<> runConfirm();
    // A row button: `call` with the store, then a reload; a failure to the notice.
    QCoro::Task<> runRowAction(std::function<QCoro::Task<>(ShopStore &)> call);

Q_SIGNALS:
    void storeChanged();
    void invitationsChanged();
    void errorChanged();
    void inviteChanged();
    void confirmChanged();
    // The language changed: texts made in C++ read again.
    void textsChanged();

private:
    void buildColumns();
    // The headings and row buttons in the current language.
    void translateColumns();
    void setError(const QString &error);
    void setInvite(bool open, bool busy);
    void setConfirm(const QString &kind, const QString &id, bool busy);
    ShopStore *shopStore() const;

    QPointer<QObject> m_store;
    ServerList *m_list;
    QList<DataColumn *> m_memberColumns;
    QList<DataColumn *> m_invitationColumns;
    QVariantList m_invitations;
    LatestAnswer m_invitationsAsked;
    QString m_error;
    bool m_inviteOpen = false;
    bool m_inviteBusy = false;
    QString m_invitePhone;
    QString m_inviteRole = QString::fromLatin1(kSalesRep);
    QString m_confirmKind;
    QString m_confirmId;
    QString m_messageKind;
    // The member whose PIN the confirmation asks about, as the list named them.
    QString m_messageName;
    bool m_canResetPin = false;
    bool m_confirmBusy = false;
};

} // namespace tendaro
