#include "ZReportsModel.h"

#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "records/Conversions.h"
#include "records/Error.h"
#include "records/LanguageNotice.h"
#include "session/BusinessProvider.h"
#include "shell/Formatting.h"
#include "shell/LocaleProvider.h"
#include "shell/SaveDialog.h"
#include "shell/Shell.h"
#include "store/ShopProvider.h"

namespace tendaro {

namespace {

ZCash cashFrom(const QVariantMap &map)
{
    const auto money = [&map](const char *key) {
        const QVariant value = map.value(QLatin1String(key));
        return value.isValid() && !value.isNull() ? value.toString().trimmed() : QString();
    };
    return {money("opening_float"), money("expected_cash"), money("counted_cash")};
}

QString dayLabel(const QString &isoDay)
{
    const QDate day = QDate::fromString(isoDay, Qt::ISODate);
    return day.isValid() ? LocaleProvider::formatDate(day, LocaleProvider::DayMonthYear, displayLocale()) : isoDay;
}

} // namespace

ZReportsModel::ZReportsModel(QObject *parent)
    : QObject(parent)
{
    reannounceOnLanguageChange(this, &ZReportsModel::previewChanged);
    // The rows hold texts made in the language they were built in.
    connect(&LanguageNotice::instance(), &LanguageNotice::changed, this, &ZReportsModel::rebuildRows);
}

ZReportsModel::~ZReportsModel() = default;

void ZReportsModel::setStore(ShopStore *store)
{
    if (m_store == store)
        return;
    m_store = store;
    Q_EMIT storeChanged();
}

bool ZReportsModel::available() const
{
    return m_store && m_store->kind() == QLatin1String("local");
}

QString ZReportsModel::emptyText() const
{
    if (!available())
        return tr("Z reports are kept on the till: open Reports on the till that sells.");
    return tr("No Z report yet. Close the day to issue the first one.");
}

ZPrintShop ZReportsModel::shop() const
{
    std::optional<Business> business = m_business;
    if (!m_businessSet) {
        if (Shell *shell = Shell::instance(); shell && shell->businesses())
            business = shell->businesses()->business();
    }
    if (!business)
        return {};
    return {business->name, business->address, business->phone_number, business->tax_pin};
}

QString ZReportsModel::cashier() const
{
    if (!m_cashier.isEmpty())
        return m_cashier;
    Shell *shell = Shell::instance();
    return shell ? shell->displayName() : QString();
}

KeyValueSettings *ZReportsModel::settings() const
{
    if (m_settings)
        return m_settings;
    Shell *shell = Shell::instance();
    return shell && shell->session() ? &shell->session()->settings() : nullptr;
}

void ZReportsModel::refresh()
{
    const LatestAnswer::Ticket ticket = m_listSeq.next();
    if (!available()) {
        m_reports.clear();
        m_listError.clear();
        m_loading = false;
        rebuildRows();
        return;
    }
    m_loading = true;
    Q_EMIT listChanged();
    load(ticket);
}

QCoro::Task<> ZReportsModel::load(quint64 ticket)
{
    QPointer<ZReportsModel> self(this);
    QPointer<ShopStore> store = m_store;
    QList<StoredZReport> reports;
    QString failure;
    try {
        reports = co_await store->listZReports();
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self || !m_listSeq.isLatest(ticket))
        co_return;
    m_loading = false;
    m_listError = failure;
    if (failure.isEmpty())
        m_reports = reports;
    rebuildRows();
}

void ZReportsModel::rebuildRows()
{
    m_rows.clear();
    for (int i = 0; i < m_reports.size(); ++i) {
        const StoredZReport &stored = m_reports.at(i);
        const tendaro::ZReport &z = stored.report;
        const QString printed
            = stored.prints == 0 ? tr("Not printed") : tr("Printed %n time(s)", nullptr, stored.prints);
        m_rows.append(QVariantMap {{QStringLiteral("index"), i}, {QStringLiteral("number"), z.number},
            {QStringLiteral("day"), dayLabel(z.business_day)},
            {QStringLiteral("sales"), tr("%n sale(s)", nullptr, z.figures.sale_count)},
            {QStringLiteral("net"), formatKes(toNumber(z.figures.net_sales), displayLocale())},
            {QStringLiteral("vat"), formatKes(toNumber(z.figures.vat_total), displayLocale())},
            {QStringLiteral("printed"), printed},
            {QStringLiteral("sync"), stored.waiting ? tr("Waiting to sync") : tr("Sent")},
            {QStringLiteral("waiting"), stored.waiting},
            {QStringLiteral("printText"), stored.prints == 0 ? tr("Print") : tr("Reprint")}});
    }
    Q_EMIT listChanged();
}

void ZReportsModel::openPreview(Stage stage, std::optional<tendaro::ZReport> report, ZCash cash)
{
    m_stage = stage;
    m_shown = std::move(report);
    m_cash = cash;
    m_previewError.clear();
    m_previewNotice.clear();
    m_working = false;
    Q_EMIT previewChanged();
}

void ZReportsModel::setWorking(bool working, const QString &error, const QString &notice)
{
    m_working = working;
    m_previewError = error;
    m_previewNotice = notice;
    Q_EMIT previewChanged();
}

void ZReportsModel::showX(const QVariantMap &cash)
{
    const LatestAnswer::Ticket ticket = m_previewSeq.next();
    openPreview(ShowingX, std::nullopt, cashFrom(cash));
    if (!m_store)
        return;
    setWorking(true);
    [](QPointer<ZReportsModel> self, QPointer<ShopStore> store, ZCash cash, QString by,
        quint64 ticket) -> QCoro::Task<> {
        std::optional<tendaro::ZReport> report;
        QString failure;
        try {
            report = co_await store->xReport(cash, by);
        } catch (...) {
            failure = errorText(std::current_exception());
        }
        if (!self || !self->m_previewSeq.isLatest(ticket))
            co_return;
        self->m_shown = report;
        self->setWorking(false, failure);
    }(this, m_store, m_cash, cashier(), ticket);
}

void ZReportsModel::startCloseDay(const QVariantMap &cash)
{
    showX(cash);
    m_stage = ClosingDay;
    Q_EMIT previewChanged();
}

void ZReportsModel::showZ(int row)
{
    if (row < 0 || row >= m_reports.size())
        return;
    m_previewSeq.next();
    openPreview(ShowingZ, m_reports.at(row).report);
    m_shownPrints = m_reports.at(row).prints;
}

QString ZReportsModel::previewTitle() const
{
    switch (m_stage) {
    case ShowingX:
        return tr("X report");
    case ClosingDay:
        return tr("Close the day");
    case ShowingZ:
        return m_shown ? tr("Z report %1").arg(m_shown->number) : tr("Z report");
    case Closed:
        break;
    }
    return {};
}

QString ZReportsModel::previewSubtitle() const
{
    if (!m_shown)
        return m_working ? tr("Adding up the day…") : QString();
    switch (m_stage) {
    case ShowingX:
        return tr("The day so far. Printing it changes nothing.");
    case ClosingDay:
        return tr("Issuing the Z report closes the day for this till. It cannot be changed afterwards.");
    case ShowingZ:
        return tr("%1 · issued %2 by %3")
            .arg(dayLabel(m_shown->business_day),
                displayLocale().toString(
                    QDateTime::fromString(m_shown->issued_at, Qt::ISODateWithMs).toLocalTime().time(),
                    QStringLiteral("HH:mm")),
                m_shown->issued_by);
    case Closed:
        break;
    }
    return {};
}

QVariantList ZReportsModel::previewLines() const
{
    if (!m_shown)
        return {};
    QVariantList lines;
    static const char *kinds[] = {"centred", "row", "rule"};
    // Before it is issued the Z has no number yet, but reads as the Z it will be.
    tendaro::ZReport shown = *m_shown;
    if (m_stage == ClosingDay && shown.number.isEmpty())
        shown.number = tr("(not issued yet)");
    for (const ZPrintLine &line : zReportLines(shown, shop(), false))
        lines.append(
            QVariantMap {{QStringLiteral("kind"), QLatin1String(kinds[line.kind])}, {QStringLiteral("text"), line.text},
                {QStringLiteral("amount"), line.amount}, {QStringLiteral("bold"), line.bold},
                {QStringLiteral("big"), line.big}, {QStringLiteral("indent"), line.indent}});
    return lines;
}

QString ZReportsModel::submitText() const
{
    if (m_stage == ClosingDay)
        return tr("Issue Z report");
    if (m_stage == ShowingZ && m_shownPrints > 0)
        return tr("Reprint");
    return tr("Print");
}

QString ZReportsModel::busyText() const
{
    return m_stage == ClosingDay ? tr("Issuing…") : tr("Printing…");
}

void ZReportsModel::submit()
{
    if (!canSubmit())
        return;
    if (m_stage == ClosingDay)
        issue(m_cash);
    else
        print();
}

QCoro::Task<> ZReportsModel::issue(ZCash cash)
{
    QPointer<ZReportsModel> self(this);
    QPointer<ShopStore> store = m_store;
    const LatestAnswer::Ticket ticket = m_previewSeq.next();
    setWorking(true);
    std::optional<tendaro::ZReport> issued;
    QString failure;
    try {
        issued = co_await store->issueZReport(cash, cashier());
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self || !m_previewSeq.isLatest(ticket))
        co_return;
    if (!issued) {
        setWorking(false, failure);
        co_return;
    }
    m_stage = ShowingZ;
    m_shown = issued;
    m_shownPrints = 0;
    setWorking(false, {}, tr("The day is closed. Print the Z report for your records."));
    Q_EMIT dayClosed();
    refresh();
    // The service hears of the closed day at once, when it can.
    if (Shell *shell = Shell::instance(); shell && shell->shop())
        shell->shop()->syncNow();
}

void ZReportsModel::print()
{
    if (m_shown && !m_working && m_stage != ClosingDay)
        output(*m_shown, {});
}

void ZReportsModel::savePdf()
{
    if (!canSavePdf())
        return;
    const tendaro::ZReport report = *m_shown;
    [](QPointer<ZReportsModel> self, tendaro::ZReport report) -> QCoro::Task<> {
        SaveDialog *dialog = SaveDialog::instance();
        if (!dialog)
            co_return;
        const QString name = report.isZ() ? QStringLiteral("tendaro-%1.pdf").arg(report.number.toLower())
                                          : QStringLiteral("tendaro-x-report-%1.pdf").arg(report.business_day);
        const QString path = co_await dialog->choosePath(name, ZReportsModel::tr("PDF document (*.pdf)"));
        if (!self || path.isEmpty())
            co_return;
        co_await self->output(report, path);
    }(this, report);
}

void ZReportsModel::printRow(int row)
{
    if (row < 0 || row >= m_reports.size() || m_working)
        return;
    output(m_reports.at(row).report, {});
}

// A Z counts each output, so that all after the first say "COPY"; an X is
// never counted.
QCoro::Task<> ZReportsModel::output(tendaro::ZReport report, QString pdfPath)
{
    QPointer<ZReportsModel> self(this);
    QPointer<ShopStore> store = m_store;
    const bool inDialog = m_shown && m_shown->client_local_id == report.client_local_id && m_stage != Closed;
    if (inDialog)
        setWorking(true);
    QString failure;
    bool copy = false;
    if (report.isZ() && store) {
        try {
            copy = co_await store->recordZReportPrint(report.client_local_id) > 0;
        } catch (...) {
            failure = errorText(std::current_exception());
        }
    }
    if (!self)
        co_return;
    const QList<ZPrintLine> lines = zReportLines(report, shop(), copy);
    const QString title = report.isZ() ? QStringLiteral("Z report ") + report.number : QStringLiteral("X report");
    const auto finished = [self, inDialog, pdfPath, report](const QString &problem) {
        if (!self)
            return;
        const QString notice
            = problem.isEmpty() ? (pdfPath.isEmpty() ? tr("Sent to the printer.") : tr("Saved as a PDF.")) : QString();
        if (inDialog) {
            if (report.isZ())
                self->m_shownPrints += 1;
            self->setWorking(false, problem, notice);
        } else {
            self->m_listNotice = problem.isEmpty() ? tr("%1 sent to the printer.").arg(report.number) : problem;
            Q_EMIT self->listChanged();
        }
        if (report.isZ())
            self->refresh();
    };
    if (!failure.isEmpty()) {
        finished(failure);
        co_return;
    }
    if (!pdfPath.isEmpty()) {
        finished(saveZReportPdf(pdfPath, lines) ? QString() : tr("The PDF could not be saved there."));
        co_return;
    }
    // Made for each print: a printer chosen again in the settings is used at once.
    ZReportPrinter::make(settings())->print(lines, title, finished);
}

void ZReportsModel::closePreview()
{
    if (m_working && m_stage == ClosingDay)
        return;
    m_previewSeq.drop();
    openPreview(Closed, std::nullopt);
}

} // namespace tendaro
