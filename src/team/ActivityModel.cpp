#include "ActivityModel.h"

#include "platform/Clock.h"
#include "records/Error.h"
#include "records/LanguageNotice.h"
#include "shell/Formatting.h"
#include "shell/LocaleProvider.h"
#include "shell/SaveDialog.h"
#include "shell/Shell.h"
#include "store/ShopStore.h"
#include "tables/Columns.h"

#include <QDate>
#include <QSaveFile>
#include <algorithm>

namespace tendaro {

namespace {

constexpr const char *kActions[][2] = {
    {"sale", QT_TRANSLATE_NOOP("tendaro::ActivityModel", "Sale")},
    {"void", QT_TRANSLATE_NOOP("tendaro::ActivityModel", "Void")},
    {"refund", QT_TRANSLATE_NOOP("tendaro::ActivityModel", "Refund")},
    {"discount", QT_TRANSLATE_NOOP("tendaro::ActivityModel", "Discount")},
    {"price_override", QT_TRANSLATE_NOOP("tendaro::ActivityModel", "Price override")},
    {"drawer_open", QT_TRANSLATE_NOOP("tendaro::ActivityModel", "Drawer opened")},
    {"shift_open", QT_TRANSLATE_NOOP("tendaro::ActivityModel", "Shift opened")},
    {"shift_close", QT_TRANSLATE_NOOP("tendaro::ActivityModel", "Shift closed")},
    {"switch", QT_TRANSLATE_NOOP("tendaro::ActivityModel", "Cashier switched")},
    {"lock", QT_TRANSLATE_NOOP("tendaro::ActivityModel", "Till locked")},
    {"pin_failed", QT_TRANSLATE_NOOP("tendaro::ActivityModel", "Wrong PIN")},
    {"approval", QT_TRANSLATE_NOOP("tendaro::ActivityModel", "Approval")},
};

QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

bool isDay(const QString &text)
{
    return text.size() == 10 && QDate::fromString(text, Qt::ISODate).isValid();
}

} // namespace

ActivityModel::ActivityModel(QObject *parent)
    : QAbstractListModel(parent)
{
    onLanguageChange(this, [this] {
        Q_EMIT optionsChanged();
        Q_EMIT filtersChanged();
        Q_EMIT stateChanged();
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
    });
}

ActivityModel::~ActivityModel() = default;

int ActivityModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> ActivityModel::roleNames() const
{
    return {{KindRole, "kind"}, {TimeRole, "time"}, {TillRole, "till"}, {MemberRole, "member"}, {WhatRole, "what"},
        {SubjectRole, "subject"}, {AmountRole, "amount"}, {DetailsRole, "details"}, {GapTextRole, "gapText"}};
}

QVariant ActivityModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    if (role == KindRole)
        return row.gap ? QStringLiteral("gap") : QStringLiteral("entry");
    if (row.gap)
        return role == GapTextRole ? QVariant(gapText(row.hole)) : QVariant(QString());
    const QJsonObject &entry = row.entry;
    switch (role) {
    case TimeRole: {
        const QString at = text(entry, "at");
        if (Shell *shell = Shell::instance(); shell && shell->locale())
            return shell->locale()->formatDateTime(at);
        return at;
    }
    case TillRole:
        return tillNameOf(text(entry, "device_id"));
    case MemberRole:
        return orDash(text(entry, "member_name"));
    case WhatRole:
        return actionName(text(entry, "action"));
    case SubjectRole:
        return orDash(text(entry, "subject"));
    case AmountRole: {
        const QString amount = text(entry, "amount");
        return amount.isEmpty() ? QString() : formatKes(QVariant(amount), displayLocale());
    }
    case DetailsRole: {
        const QJsonObject details = entry.value(QLatin1String("details")).toObject();
        if (text(entry, "action") == QLatin1String("approval"))
            return tr("Approved by %1").arg(orDash(text(details, "approver_name")));
        return text(details, "reason");
    }
    default:
        return {};
    }
}

QObject *ActivityModel::storeObject() const
{
    return m_store;
}

void ActivityModel::setStore(QObject *store)
{
    if (store == m_store)
        return;
    m_store = store;
    Q_EMIT storeChanged();
    reload();
}

ShopStore *ActivityModel::shopStore() const
{
    return qobject_cast<ShopStore *>(m_store.data());
}

void ActivityModel::setMemberFilter(const QString &member)
{
    if (member == m_member)
        return;
    m_member = member;
    filtersEdited();
}

void ActivityModel::setTillFilter(const QString &deviceId)
{
    if (deviceId == m_till)
        return;
    m_till = deviceId;
    Q_EMIT tillsChanged();
    filtersEdited();
}

void ActivityModel::setActionFilter(const QString &action)
{
    if (action == m_action)
        return;
    m_action = action;
    filtersEdited();
}

void ActivityModel::setFromDate(const QString &date)
{
    if (date.trimmed() == m_from)
        return;
    m_from = date.trimmed();
    filtersEdited();
}

void ActivityModel::setToDate(const QString &date)
{
    if (date.trimmed() == m_to)
        return;
    m_to = date.trimmed();
    filtersEdited();
}

bool ActivityModel::datesValid() const
{
    return dateError().isEmpty();
}

QString ActivityModel::dateError() const
{
    for (const QString &day : {m_from, m_to}) {
        if (!day.isEmpty() && !isDay(day))
            return tr("Write a day as year-month-day, e.g. 2027-01-03.");
    }
    if (!m_from.isEmpty() && !m_to.isEmpty() && m_from > m_to)
        return tr("The first day comes after the last.");
    return {};
}

void ActivityModel::filtersEdited()
{
    Q_EMIT filtersChanged();
    // A half-typed date asks nothing; the rows of the last good filters stay.
    if (datesValid() && shopStore())
        fetch(1);
}

ActivityQuery ActivityModel::query() const
{
    ActivityQuery query;
    query.member = m_member;
    query.device = m_till;
    if (!m_action.isEmpty())
        query.actions = QStringList {m_action};
    if (datesValid()) {
        query.from = m_from;
        query.to = m_to;
    }
    return query;
}

QVariantList ActivityModel::memberOptions() const
{
    QVariantList options {
        QVariantMap {{QStringLiteral("value"), QString()}, {QStringLiteral("label"), tr("All members")}}};
    QList<std::pair<QString, QString>> members; // name, id
    for (auto it = m_memberNames.cbegin(); it != m_memberNames.cend(); ++it)
        members.append({it.value(), it.key()});
    std::sort(members.begin(), members.end(),
        [](const auto &a, const auto &b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
    for (const auto &[name, id] : members)
        options.append(QVariantMap {{QStringLiteral("value"), id}, {QStringLiteral("label"), orDash(name)}});
    return options;
}

QVariantList ActivityModel::actionOptions() const
{
    QVariantList options {
        QVariantMap {{QStringLiteral("value"), QString()}, {QStringLiteral("label"), tr("All actions")}}};
    for (const auto &[wire, shown] : kActions)
        options.append(
            QVariantMap {{QStringLiteral("value"), QString::fromLatin1(wire)}, {QStringLiteral("label"), tr(shown)}});
    return options;
}

QString ActivityModel::memberLabel() const
{
    for (const QVariant &option : memberOptions()) {
        const QVariantMap map = option.toMap();
        if (map.value(QStringLiteral("value")).toString() == m_member)
            return map.value(QStringLiteral("label")).toString();
    }
    return m_member;
}

QVariantList ActivityModel::tillOptions() const
{
    QVariantList options {
        QVariantMap {{QStringLiteral("value"), QString()}, {QStringLiteral("label"), tr("All tills")}}};
    for (const auto &[device, name] : m_tills)
        options.append(QVariantMap {{QStringLiteral("value"), device}, {QStringLiteral("label"), tr("Till %1").arg(name)}});
    return options;
}

QString ActivityModel::tillLabel() const
{
    return m_till.isEmpty() ? tr("All tills") : tr("Till %1").arg(tillNameOf(m_till));
}

QString ActivityModel::actionLabel() const
{
    return m_action.isEmpty() ? tr("All actions") : actionName(m_action);
}

QString ActivityModel::actionName(const QString &action)
{
    for (const auto &[wire, shown] : kActions) {
        if (action == QLatin1String(wire))
            return tr(shown);
    }
    return orDash(spacedWords(action));
}

QString ActivityModel::tillName(const QString &deviceId)
{
    // Device ids are UUIDs; eight characters already differ between a shop's tills.
    return orDash(deviceId.size() > 12 ? deviceId.left(8) : deviceId);
}

QString ActivityModel::tillNameOf(const QString &deviceId) const
{
    for (const auto &[device, name] : m_tills) {
        if (device == deviceId)
            return name;
    }
    return tillName(deviceId);
}

QString ActivityModel::gapText(const ActivityGap &gap) const
{
    const QString till = tillNameOf(gap.device_id);
    if (gap.from == gap.to)
        return tr("Row %1 from till %2 is missing").arg(gap.from).arg(till);
    return tr("Rows %1–%2 from till %3 are missing").arg(gap.from).arg(gap.to).arg(till);
}

QString ActivityModel::countLine() const
{
    if (!m_answered)
        return {};
    return tr("%1 of %2 rows shown").arg(m_entries.size()).arg(m_count);
}

QString ActivityModel::emptyText() const
{
    if (!m_answered || !m_rows.isEmpty() || m_loading)
        return {};
    const bool filtered
        = !m_member.isEmpty() || !m_action.isEmpty() || !m_till.isEmpty() || !m_from.isEmpty() || !m_to.isEmpty();
    return filtered ? tr("Nothing matches these filters.") : tr("No activity yet.");
}

void ActivityModel::reload()
{
    if (!shopStore())
        return;
    runLoadMembers();
    if (datesValid())
        fetch(1);
}

void ActivityModel::loadMore()
{
    if (hasMore() && !m_loading)
        fetch(m_next);
}

QCoro::Task<> ActivityModel::runReload()
{
    co_await runLoadMembers();
    co_await fetch(1);
}

QCoro::Task<> ActivityModel::runLoadMore()
{
    if (hasMore())
        co_await fetch(m_next);
}

QCoro::Task<> ActivityModel::runLoadMembers()
{
    QPointer<ActivityModel> self(this);
    QPointer<ShopStore> store = shopStore();
    if (!store)
        co_return;
    const LatestAnswer::Ticket asked = m_membersAsked.next();
    QMap<QString, QString> members;
    try {
        ListQuery query;
        query.page = 1;
        query.pageSize = kMaxPageSize;
        query.ordering = QStringLiteral("name");
        const Page<Member> page = co_await store->listMembers(query);
        for (const Member &member : page.rows)
            members.insert(member.id, member.name);
    } catch (...) {
        // Without the members the list still reads; the filter offers those the log names.
    }
    if (!self || !m_membersAsked.isLatest(asked))
        co_return;
    if (!members.isEmpty()) {
        m_memberNames.insert(members);
        Q_EMIT optionsChanged();
        Q_EMIT filtersChanged();
    }

    QList<std::pair<QString, QString>> tills;
    bool listed = false;
    if (!store)
        co_return;
    try {
        for (const QJsonObject &till : co_await store->listTills()) {
            const qint64 number = qint64(till.value(QLatin1String("number")).toDouble());
            const QString device = text(till, "device_id");
            if (!device.isEmpty())
                tills.append({device, number > 0 ? QString::number(number) : tillName(device)});
        }
        listed = true;
    } catch (...) {
        // Without the list the tills go by their device ids, as the log gives them.
    }
    if (!self || !m_membersAsked.isLatest(asked) || !listed)
        co_return;
    m_tills = tills;
    // The names change under the rows already shown.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {TillRole, GapTextRole});
    Q_EMIT tillsChanged();
}

QCoro::Task<> ActivityModel::fetch(int page)
{
    QPointer<ActivityModel> self(this);
    QPointer<ShopStore> store = shopStore();
    if (!store)
        co_return;
    const LatestAnswer::Ticket asked = m_asked.next();
    ActivityQuery query = this->query();
    query.page = page;
    m_loading = true;
    Q_EMIT stateChanged();
    std::exception_ptr failure;
    ActivityPage answer;
    try {
        answer = co_await store->listActivity(query);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !m_asked.isLatest(asked))
        co_return;
    m_loading = false;
    if (failure) {
        setFailure(failure);
        if (m_needsService) {
            // Nothing of the service's stays on a till that cannot ask it again.
            m_entries.clear();
            m_gaps.clear();
            m_count = 0;
            m_next = 0;
            m_answered = false;
            layOut();
        }
        Q_EMIT stateChanged();
        co_return;
    }
    m_error.clear();
    m_needsService = false;
    m_answered = true;
    if (page <= 1)
        m_entries = answer.rows;
    else
        m_entries += answer.rows;
    bool named = false;
    for (const QJsonObject &entry : std::as_const(answer.rows)) {
        const QString member = text(entry, "member_id");
        if (!member.isEmpty() && !m_memberNames.contains(member)) {
            m_memberNames.insert(member, text(entry, "member_name"));
            named = true;
        }
    }
    m_gaps = answer.gaps;
    m_count = answer.count;
    m_next = answer.next;
    layOut();
    if (named) {
        Q_EMIT optionsChanged();
        Q_EMIT filtersChanged();
    }
    Q_EMIT stateChanged();
}

void ActivityModel::setFailure(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const NeedsConnectionError &) {
        m_needsService = true;
        m_error.clear();
    } catch (...) {
        m_needsService = false;
        m_error = errorText(std::current_exception());
    }
}

void ActivityModel::layOut()
{
    // A gap goes under the row it was found before, the next one of its till.
    // When that row is not shown (another member's, another action), the
    // nearest later row of the till takes it once every page is in, else
    // the end of the list.
    const auto sequenceOf
        = [](const QJsonObject &entry) { return qint64(entry.value(QLatin1String("sequence")).toDouble()); };
    QList<QList<ActivityGap>> under(m_entries.size());
    QList<ActivityGap> atEnd;
    for (const ActivityGap &gap : m_gaps) {
        qsizetype anchor = -1;
        qint64 best = 0;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            const QJsonObject &entry = m_entries.at(i);
            const qint64 sequence = sequenceOf(entry);
            if (text(entry, "device_id") != gap.device_id || sequence <= gap.to)
                continue;
            if (anchor < 0 || sequence < best) {
                anchor = i;
                best = sequence;
            }
        }
        if (anchor >= 0 && (best == gap.to + 1 || m_next == 0))
            under[anchor].append(gap);
        else if (anchor < 0 && m_next == 0)
            atEnd.append(gap);
    }
    beginResetModel();
    m_rows.clear();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        m_rows.append(Row {false, m_entries.at(i), {}});
        for (const ActivityGap &gap : under.at(i))
            m_rows.append(Row {true, {}, gap});
    }
    for (const ActivityGap &gap : atEnd)
        m_rows.append(Row {true, {}, gap});
    endResetModel();
}

void ActivityModel::exportCsv()
{
    if (!m_exporting)
        runExport();
}

QCoro::Task<> ActivityModel::runExport()
{
    QPointer<ActivityModel> self(this);
    QPointer<ShopStore> store = shopStore();
    if (!store || m_exporting)
        co_return;
    m_exporting = true;
    Q_EMIT stateChanged();
    std::exception_ptr failure;
    QString path;
    try {
        SaveDialog *dialog = SaveDialog::instance();
        if (!dialog)
            throw Error(tr("Files cannot be saved here"));
        const QByteArray csv = co_await store->activityCsv(query());
        const QString name = QStringLiteral("tendaro-activity-%1.csv")
                                 .arg(Clock::instance().nowUtc().toUTC().date().toString(Qt::ISODate));
        path = co_await dialog->choosePath(name, tr("CSV file (*.csv)"));
        if (!path.isEmpty()) {
            // The whole file or none: an earlier file there stays until this one is complete.
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit())
                throw Error(tr("The file could not be saved: %1").arg(file.errorString()));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_exporting = false;
    if (failure)
        setFailure(failure);
    Q_EMIT stateChanged();
    if (!failure && !path.isEmpty())
        Q_EMIT exported(tr("Activity saved"));
}

} // namespace tendaro
