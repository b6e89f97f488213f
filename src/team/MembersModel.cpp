#include "MembersModel.h"

#include "records/Error.h"
#include "records/LanguageNotice.h"
#include "shell/Formatting.h"
#include "store/ShopStore.h"
#include "tables/Columns.h"
#include "tables/RowsModel.h"
#include "tables/ServerList.h"


namespace tendaro {

namespace {


// The wire's roles as the lists show them; others read as sent, "_" as a blank.
constexpr const char *kRoles[][2] = {
    {"owner", QT_TRANSLATE_NOOP("tendaro::MembersModel", "owner")},
    {"manager", QT_TRANSLATE_NOOP("tendaro::MembersModel", "manager")},
    {"sales_rep", QT_TRANSLATE_NOOP("tendaro::MembersModel", "sales rep")},
    {"cashier", QT_TRANSLATE_NOOP("tendaro::MembersModel", "cashier")},
};

DataColumn::RowFunction spacedRole()
{
    return [](const QVariantMap &row) {
        const QString role = rowText(row, "role");
        for (const auto &[wire, shown] : kRoles) {
            if (role == QLatin1String(wire))
                return QVariant(MembersModel::tr(shown));
        }
        return QVariant(orDash(spacedWords(role)));
    };
}

// The headings by column key.
constexpr const char *kHeadings[][2] = {
    {"name", QT_TRANSLATE_NOOP("tendaro::MembersModel", "Name")},
    {"phone_number", QT_TRANSLATE_NOOP("tendaro::MembersModel", "Phone")},
    {"role", QT_TRANSLATE_NOOP("tendaro::MembersModel", "Role")},
    {"status", QT_TRANSLATE_NOOP("tendaro::MembersModel", "Status")},
    {"pin", QT_TRANSLATE_NOOP("tendaro::MembersModel", "Till PIN")},
};

DataColumn::RowFunction field(const char *key)
{
    return [key](const QVariantMap &row) { return QVariant(rowText(row, key)); };
}


} // namespace

MembersModel::MembersModel(QObject *parent) : QObject(parent), m_list(new ServerList(this))
{
    m_list->setOperation(QStringLiteral("listMembers"));
    buildColumns();
    onLanguageChange(this, [this] {
        translateColumns();
        Q_EMIT textsChanged();
        Q_EMIT confirmChanged();
    });
}

MembersModel::~MembersModel() = default;

QObject *MembersModel::storeObject() const { return m_store; }

void MembersModel::setStore(QObject *store)
{
    if (store == m_store)
        return;
    m_store = store;
    m_list->setStore(store);
    Q_EMIT storeChanged();
    loadInvitations();
}

ShopStore *MembersModel::shopStore() const { return qobject_cast<ShopStore *>(m_store.data()); }

void MembersModel::buildColumns()
{
    // The short columns fixed and the name taking the rest, so that the row
    // and its four buttons fit a 1366 px screen beside the sidebar.
    ColumnSpec phone = dashedColumn(QStringLiteral("phone_number"), {}, QStringLiteral("phone_number"));
    phone.width = 130;
    const QList<ColumnSpec> members{
        {QStringLiteral("name"), {}, QStringLiteral("name"),
         [](const QVariantMap &row) { return QVariant(orDash(rowText(row, "name"))); }, field("name")},
        phone,
        {QStringLiteral("role"), {}, {}, spacedRole(), field("role"), {}, 110},
        {QStringLiteral("status"), {}, QStringLiteral("status"), field("status"), {}, {}, 110},
        {QStringLiteral("pin"), {}, {},
         [](const QVariantMap &row) {
             return QVariant(row.value(QStringLiteral("has_pin")).toBool() ? tr("PIN set") : tr("No PIN"));
         }, {}, {}, 110},
        actionsColumn(376)};
    for (const ColumnSpec &spec : members)
        m_memberColumns.append(makeColumn(spec, this));

    const QList<ColumnSpec> invitations{
        dashedColumn(QStringLiteral("phone_number"), {}, QStringLiteral("phone_number")),
        {QStringLiteral("role"), {}, {}, spacedRole(), field("role")},
        {QStringLiteral("status"), {}, {},
         [this](const QVariantMap &row) { return QVariant(invitationStatus(row)); }},
        actionsColumn(300)};
    for (const ColumnSpec &spec : invitations) {
        DataColumn *column = makeColumn(spec, this);
        // The search looks at the phone and the role only.
        column->setSearchFunction(spec.key == QLatin1String("phone_number")
                                      ? DataColumn::RowFunction([](const QVariantMap &row) {
                                            return QVariant(rowText(row, "phone_number") + QLatin1Char(' ') + rowText(row, "role"));
                                        })
                                      : DataColumn::RowFunction([](const QVariantMap &) { return QVariant(QString()); }));
        m_invitationColumns.append(column);
    }
    setCellKinds(m_memberColumns, {{QStringLiteral("status"), DataColumn::Status}, {QStringLiteral("actions"), DataColumn::Actions}});
    setCellKinds(m_invitationColumns,
                 {{QStringLiteral("status"), DataColumn::Status}, {QStringLiteral("actions"), DataColumn::Actions}});
    m_memberColumns.last()->setActionPrefix(QStringLiteral("member"));
    // Whether a member has a PIN is for the owner at the screen; the export stays the team list.
    m_memberColumns.at(4)->setExported(false);
    m_invitationColumns.last()->setActionPrefix(QStringLiteral("invitation"));
    translateColumns();
}

void MembersModel::translateColumns()
{
    for (const QList<DataColumn *> *columns : {&m_memberColumns, &m_invitationColumns}) {
        for (DataColumn *column : *columns) {
            for (const auto &[key, heading] : kHeadings) {
                if (column->key() == QLatin1String(key))
                    column->setHeader(tr(heading));
            }
        }
    }
    m_memberColumns.last()->setActions(actionButtons(memberActions()));
    m_invitationColumns.last()->setActions(actionButtons(invitationActions()));
}


QString MembersModel::invitationStatus(const QVariantMap &row) const
{
    const QString status = rowText(row, "status");
    return status.isEmpty() ? QStringLiteral("pending") : status;
}

QVariantList MembersModel::roleOptions() const
{
    return {QVariantMap{{QStringLiteral("value"), QString::fromLatin1(kSalesRep)}, {QStringLiteral("label"), tr("Sales rep")}},
            QVariantMap{{QStringLiteral("value"), QStringLiteral("manager")}, {QStringLiteral("label"), tr("Manager")}}};
}

QVariantMap MembersModel::confirmMessages() const
{
    if (m_messageKind == QLatin1String("resetPin")) {
        const QString name = m_messageName.isEmpty() ? tr("This member") : m_messageName;
        return {{QStringLiteral("pending"),
                 QVariantMap{{QStringLiteral("title"), tr("Reset this member's PIN?")},
                             {QStringLiteral("description"), tr("%1 will set a new PIN before using a till by PIN.").arg(name)},
                             {QStringLiteral("actionText"), tr("Reset PIN")}}}};
    }
    const bool cancel = m_messageKind == QLatin1String("cancel");
    return {{QStringLiteral("pending"),
             QVariantMap{{QStringLiteral("title"), cancel ? tr("Cancel this invitation?") : tr("Suspend this member?")},
                         {QStringLiteral("description"), cancel ? tr("The invite link will stop working.")
                                                                : tr("They will lose access until activated again.")},
                         {QStringLiteral("actionText"), cancel ? tr("Cancel invite") : tr("Suspend")}}}};
}

void MembersModel::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void MembersModel::setInvite(bool open, bool busy)
{
    if (open == m_inviteOpen && busy == m_inviteBusy)
        return;
    m_inviteOpen = open;
    m_inviteBusy = busy;
    Q_EMIT inviteChanged();
}

void MembersModel::setConfirm(const QString &kind, const QString &id, bool busy)
{
    if (kind == m_confirmKind && id == m_confirmId && busy == m_confirmBusy)
        return;
    // The texts stay while the dialog closes.
    if (!kind.isEmpty())
        m_messageKind = kind;
    m_confirmKind = kind;
    m_confirmId = id;
    m_confirmBusy = busy;
    Q_EMIT confirmChanged();
}

void MembersModel::setInvitePhone(const QString &phone)
{
    if (phone == m_invitePhone)
        return;
    m_invitePhone = phone;
    Q_EMIT inviteChanged();
}

void MembersModel::setInviteRole(const QString &role)
{
    if (role == m_inviteRole)
        return;
    m_inviteRole = role;
    Q_EMIT inviteChanged();
}

void MembersModel::reload()
{
    m_list->reload();
    loadInvitations();
}

void MembersModel::loadInvitations()
{
    if (shopStore())
        runLoadInvitations();
}

QCoro::Task<> MembersModel::runLoadInvitations()
{
    QPointer<MembersModel> self(this);
    QPointer<ShopStore> store = shopStore();
    if (!store)
        co_return;
    const LatestAnswer::Ticket asked = m_invitationsAsked.next();
    QVariantList rows;
    try {
        const QList<Invitation> invitations = co_await store->listInvitations();
        for (const Invitation &invitation : invitations)
            rows.append(invitation.toJson().toVariantMap());
    } catch (...) {
        // Dropped when the screen has closed or a newer load was asked.
        if (self && m_invitationsAsked.isLatest(asked))
            setError(errorText(std::current_exception()));
        co_return;
    }
    if (!self || !m_invitationsAsked.isLatest(asked))
        co_return;
    m_invitations = rows;
    Q_EMIT invitationsChanged();
}

void MembersModel::openInvite() { setInvite(true, m_inviteBusy); }

void MembersModel::closeInvite()
{
    if (!m_inviteBusy)
        setInvite(false, false);
}

bool MembersModel::submitInvite()
{
    if (m_inviteBusy || inviteDisabled())
        return false;
    runInvite();
    return true;
}

QCoro::Task<> MembersModel::runInvite()
{
    QPointer<MembersModel> self(this);
    QPointer<ShopStore> store = shopStore();
    setError(QString());
    setInvite(m_inviteOpen, true);
    try {
        if (!store)
            throw Error(tr("Something went wrong"));
        co_await store->inviteMember(m_invitePhone, m_inviteRole);
    } catch (...) {
        if (self) {
            setError(errorText(std::current_exception()));
            setInvite(m_inviteOpen, false);
        }
        co_return;
    }
    if (!self)
        co_return;
    m_invitePhone.clear();
    m_inviteRole = QString::fromLatin1(kSalesRep);
    setInvite(false, false);
    Q_EMIT inviteChanged();
    reload();
}

QCoro::Task<> MembersModel::runRowAction(std::function<QCoro::Task<>(ShopStore &)> call)
{
    QPointer<MembersModel> self(this);
    QPointer<ShopStore> store = shopStore();
    try {
        if (!store)
            throw Error(tr("Something went wrong"));
        co_await call(*store);
    } catch (...) {
        if (self)
            setError(errorText(std::current_exception()));
        co_return;
    }
    if (self)
        reload();
}

void MembersModel::makeManager(const QString &memberId)
{
    runRowAction([memberId](ShopStore &store) { return store.updateMemberRole(memberId, QStringLiteral("manager")); });
}

void MembersModel::activate(const QString &memberId)
{
    runRowAction([memberId](ShopStore &store) { return store.setMemberStatus(memberId, QStringLiteral("activate")); });
}

void MembersModel::accept(const QString &invitationId)
{
    runRowAction([invitationId](ShopStore &store) { return store.invitationAction(invitationId, QStringLiteral("accept")); });
}

void MembersModel::decline(const QString &invitationId)
{
    runRowAction([invitationId](ShopStore &store) { return store.invitationAction(invitationId, QStringLiteral("decline")); });
}

QVariantList MembersModel::memberActions() const
{
    auto button = [](const char *id, const QString &label) {
        return QVariantMap{{QStringLiteral("id"), QString::fromLatin1(id)}, {QStringLiteral("label"), label},
                           {QStringLiteral("tone"), QStringLiteral("default")}};
    };
    QVariantList buttons{button("makeManager", tr("Make manager")), button("suspend", tr("Suspend")),
                         button("activate", tr("Activate"))};
    // Only a PIN that is there can be reset.
    if (m_canResetPin) {
        QVariantMap reset = button("resetPin", tr("Reset PIN"));
        reset.insert(QStringLiteral("when"), QStringLiteral("has_pin"));
        buttons.append(reset);
    }
    return buttons;
}

QVariantList MembersModel::invitationActions() const
{
    auto button = [](const char *id, const QString &label, const char *tone) {
        return QVariantMap{{QStringLiteral("id"), QString::fromLatin1(id)}, {QStringLiteral("label"), label},
                           {QStringLiteral("tone"), QString::fromLatin1(tone)}};
    };
    return {button("accept", tr("Accept"), "default"), button("decline", tr("Decline"), "default"),
            button("cancel", tr("Cancel"), "error")};
}

void MembersModel::act(const QString &action, const QString &id)
{
    if (action == QLatin1String("makeManager"))
        makeManager(id);
    else if (action == QLatin1String("suspend"))
        askSuspend(id);
    else if (action == QLatin1String("activate"))
        activate(id);
    else if (action == QLatin1String("resetPin"))
        askResetPin(id);
    else if (action == QLatin1String("accept"))
        accept(id);
    else if (action == QLatin1String("decline"))
        decline(id);
    else if (action == QLatin1String("cancel"))
        askCancel(id);
}

void MembersModel::askSuspend(const QString &memberId) { setConfirm(QStringLiteral("suspend"), memberId, false); }

void MembersModel::setCanResetPin(bool can)
{
    if (can == m_canResetPin)
        return;
    m_canResetPin = can;
    translateColumns();
    Q_EMIT textsChanged();
}

void MembersModel::askResetPin(const QString &memberId)
{
    if (!m_canResetPin)
        return;
    m_messageName.clear();
    const RowsModel *rows = m_list->rows();
    for (int i = 0; i < rows->rowCount(); ++i) {
        const QVariantMap row = rows->get(i);
        if (rowText(row, "id") == memberId) {
            if (!row.value(QStringLiteral("has_pin")).toBool())
                return;
            m_messageName = rowText(row, "name");
            break;
        }
    }
    setConfirm(QStringLiteral("resetPin"), memberId, false);
}

void MembersModel::askCancel(const QString &invitationId) { setConfirm(QStringLiteral("cancel"), invitationId, false); }

void MembersModel::confirm()
{
    if (!m_confirmKind.isEmpty() && !m_confirmBusy)
        runConfirm();
}

QCoro::Task<> MembersModel::runConfirm()
{
    QPointer<MembersModel> self(this);
    QPointer<ShopStore> store = shopStore();
    const QString kind = m_confirmKind;
    const QString id = m_confirmId;
    setConfirm(kind, id, true);
    try {
        if (!store)
            throw Error(tr("Something went wrong"));
        const QString action = kind == QLatin1String("suspend") ? QStringLiteral("suspend") : QStringLiteral("cancel");
        if (kind == QLatin1String("resetPin"))
            co_await store->clearMemberPin(id);
        else if (kind == QLatin1String("suspend"))
            co_await store->setMemberStatus(id, action);
        else
            co_await store->invitationAction(id, action);
    } catch (...) {
        if (self) {
            setError(errorText(std::current_exception()));
            // Still open unless closed meanwhile.
            if (m_confirmId == id)
                setConfirm(m_confirmKind, id, false);
        }
        co_return;
    }
    if (!self)
        co_return;
    if (m_confirmId == id)
        setConfirm(QString(), QString(), false);
    reload();
}

void MembersModel::closeConfirm() { setConfirm(QString(), QString(), false); }

} // namespace tendaro
