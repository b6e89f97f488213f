#include "LabelsModel.h"

#include "BackOfficeModel.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "pos/Ean13.h"
#include "pos/LabelPrinter.h"
#include "pos/ReceiptPrinter.h"
#include "records/Product.h"
#include "shell/Formatting.h"
#include "shell/SaveDialog.h"
#include "shell/Shell.h"
#include "tables/ServerList.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDate>
#include <QFileInfo>
#include <QJsonObject>

#include <algorithm>

namespace tendaro {

namespace {

constexpr int kPageSize = 100;
// A page count that ends a walk through a list that never says it is done.
constexpr int kMaxPages = 1000;

QString field(const QVariantMap &row, const char *name)
{
    return row.value(QLatin1String(name)).toString().trimmed();
}

labels::Label labelOf(const QVariantMap &row, int copies)
{
    QString price = formatKes(row.value(QStringLiteral("price")));
    Product product;
    product.unit = field(row, "unit");
    // Goods sold by weight say what the price is for.
    if (product.soldByMeasure())
        price = LabelsModel::tr("%1 / %2").arg(price, product.unit);
    return {field(row, "name"), price, field(row, "barcode"), copies};
}

} // namespace

LabelsModel::LabelsModel(QObject *parent)
    : QObject(parent)
{
    if (Shell *shell = Shell::instance(); shell && shell->session())
        setSettings(&shell->session()->settings());
}

LabelsModel::~LabelsModel() = default;

QObject *LabelsModel::storeObject() const
{
    return m_store.data();
}

void LabelsModel::setStore(QObject *store)
{
    auto *shop = qobject_cast<ShopStore *>(store);
    if (shop == m_store)
        return;
    m_store = shop;
    Q_EMIT storeChanged();
}

void LabelsModel::setSettings(KeyValueSettings *settings)
{
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings) {
        connect(m_settings, &KeyValueSettings::changed, this, [this](const QString &key) {
            if (key.startsWith(QLatin1String("tendaro-label-printer-")))
                Q_EMIT printerChanged();
        });
    }
    Q_EMIT printerChanged();
}

QStringList LabelsModel::selectedIds() const
{
    QStringList ids;
    for (const QVariantMap &row : m_rows)
        ids << field(row, "id");
    return ids;
}

QString LabelsModel::selectionText() const
{
    return m_rows.isEmpty() ? tr("Click a row or press Space on it to choose products for labels.")
                            : tr("%n product(s) chosen", "", selectedCount());
}

void LabelsModel::toggle(const QVariantMap &row)
{
    const QString id = field(row, "id");
    if (id.isEmpty())
        return;
    if (!m_ids.contains(id)) {
        select(row);
        return;
    }
    m_ids.remove(id);
    m_rows.erase(
        std::remove_if(m_rows.begin(), m_rows.end(), [&id](const QVariantMap &r) { return field(r, "id") == id; }),
        m_rows.end());
    Q_EMIT selectionChanged();
}

void LabelsModel::select(const QVariantMap &row)
{
    const QString id = field(row, "id");
    if (id.isEmpty() || m_ids.contains(id))
        return;
    m_ids.insert(id);
    m_rows.append(row);
    Q_EMIT selectionChanged();
}

void LabelsModel::clearSelection()
{
    if (m_rows.isEmpty())
        return;
    m_rows.clear();
    m_ids.clear();
    Q_EMIT selectionChanged();
}

void LabelsModel::selectAllMatching(ServerList *list)
{
    if (list && !m_busy)
        selectMatching(list);
}

QCoro::Task<> LabelsModel::selectMatching(ServerList *list)
{
    QPointer<LabelsModel> self(this);
    QPointer<ServerList> source(list);
    setState(true, {});
    QString failure;
    QList<QVariantMap> rows;
    try {
        for (int page = 1; page <= kMaxPages && source; ++page) {
            const Page<QVariantMap> answer = co_await source->fetchPage(page, kPageSize);
            rows += answer.rows;
            if (!answer.meta.has_next || answer.rows.isEmpty())
                break;
        }
    } catch (...) {
        failure = currentErrorText();
    }
    if (!self)
        co_return;
    for (const QVariantMap &row : std::as_const(rows)) {
        const QString id = field(row, "id");
        if (!id.isEmpty() && !m_ids.contains(id)) {
            m_ids.insert(id);
            m_rows.append(row);
        }
    }
    Q_EMIT selectionChanged();
    setState(false, failure);
}

int LabelsModel::withoutBarcodeCount() const
{
    return int(std::count_if(
        m_rows.begin(), m_rows.end(), [](const QVariantMap &row) { return field(row, "barcode").isEmpty(); }));
}

QString LabelsModel::giveBarcodesQuestion() const
{
    return tr(
        "Give %n chosen product(s) without a barcode the shop's own barcode? Each gets a new number starting with 29, "
        "saved on the product.",
        "", withoutBarcodeCount());
}

bool LabelsModel::isShopCode(const QString &barcode)
{
    return barcode.startsWith(QLatin1String("29")) && ean13::isValid(barcode);
}

QStringList LabelsModel::nextShopCodes(const QStringList &barcodes, int count)
{
    qint64 highest = 0;
    QSet<QString> taken;
    for (const QString &barcode : barcodes) {
        taken.insert(barcode);
        if (isShopCode(barcode))
            highest = std::max(highest, barcode.mid(2, 10).toLongLong());
    }
    QStringList codes;
    for (qint64 number = highest + 1; codes.size() < count && number <= 9999999999LL; ++number) {
        const QString code = ean13::withCheckDigit(QStringLiteral("29%1").arg(number, 10, 10, QLatin1Char('0')));
        if (!taken.contains(code))
            codes << code;
    }
    return codes;
}

QCoro::Task<QList<Product>> LabelsModel::allProducts(ShopStore &store)
{
    QList<Product> products;
    for (int page = 1; page <= kMaxPages; ++page) {
        ListQuery query;
        query.page = page;
        query.pageSize = kPageSize;
        const Page<Product> answer = co_await store.listProducts(query);
        products += answer.rows;
        if (!answer.meta.has_next || answer.rows.isEmpty())
            break;
    }
    co_return products;
}

QVariantMap LabelsModel::confirmMessages() const
{
    return {{QStringLiteral("pending"),
        QVariantMap {{QStringLiteral("title"), tr("Give barcodes?")},
            {QStringLiteral("description"), giveBarcodesQuestion()},
            {QStringLiteral("actionText"), tr("Give barcodes")}}}};
}

void LabelsModel::askGiveBarcodes()
{
    if (m_confirmOpen || withoutBarcodeCount() == 0)
        return;
    setState(false, {});
    m_confirmOpen = true;
    Q_EMIT confirmOpenChanged();
}

void LabelsModel::closeGiveBarcodes()
{
    if (!m_confirmOpen || m_busy)
        return;
    m_confirmOpen = false;
    Q_EMIT confirmOpenChanged();
}

void LabelsModel::giveBarcodes()
{
    if (!m_busy && withoutBarcodeCount() > 0)
        runGiveBarcodes();
}

QCoro::Task<> LabelsModel::runGiveBarcodes()
{
    if (m_busy)
        co_return;
    QPointer<LabelsModel> self(this);
    QPointer<ShopStore> store = m_store;
    if (!store) {
        setState(false, tr("The shop is not open yet."));
        co_return;
    }
    setState(true, {});
    QStringList ids;
    for (const QVariantMap &row : std::as_const(m_rows)) {
        if (field(row, "barcode").isEmpty())
            ids << field(row, "id");
    }
    QString failure;
    QHash<QString, QString> given;
    try {
        // Every barcode of the business, the products that had none among them.
        QStringList barcodes;
        const QList<Product> products = co_await allProducts(*store);
        for (const Product &product : products)
            barcodes << product.barcode;
        QStringList codes = nextShopCodes(barcodes, int(ids.size()));
        for (const QString &id : std::as_const(ids)) {
            if (codes.isEmpty() || !store)
                break;
            QString code = codes.takeFirst();
            // One the catalogue knows after all, as another terminal may have just sent it, is skipped.
            for (;;) {
                const std::optional<Product> holder = co_await store->getByBarcode(code);
                if (!holder || !store)
                    break;
                barcodes << code;
                const QStringList next = nextShopCodes(barcodes + codes + given.values(), 1);
                if (next.isEmpty())
                    throw Error(tr("No shop barcodes left"));
                code = next.first();
            }
            if (!store)
                break;
            QJsonObject changes;
            changes.insert(QLatin1String("barcode"), code);
            const Product updated = co_await store->updateProduct(id, changes);
            given.insert(id, updated.barcode.isEmpty() ? code : updated.barcode);
        }
    } catch (...) {
        failure = currentErrorText();
    }
    if (!self)
        co_return;
    for (QVariantMap &row : m_rows) {
        const auto code = given.constFind(field(row, "id"));
        if (code != given.constEnd())
            row.insert(QString::fromLatin1("barcode"), *code);
    }
    Q_EMIT selectionChanged();
    setState(false, failure);
    if (m_confirmOpen) {
        m_confirmOpen = false;
        Q_EMIT confirmOpenChanged();
    }
    if (!given.isEmpty())
        Q_EMIT barcodesGiven();
    if (failure.isEmpty())
        Q_EMIT finished(tr("%n product(s) got a barcode", "", int(given.size())));
}

void LabelsModel::openPrint()
{
    if (m_rows.isEmpty() || m_printOpen)
        return;
    setState(false, {});
    m_printOpen = true;
    Q_EMIT printOpenChanged();
}

void LabelsModel::closePrint()
{
    if (!m_printOpen || m_busy)
        return;
    m_printOpen = false;
    Q_EMIT printOpenChanged();
}

void LabelsModel::setCopies(int copies)
{
    copies = std::clamp(copies, 1, kMaxCopies);
    if (copies == m_copies)
        return;
    m_copies = copies;
    Q_EMIT contentChanged();
}

void LabelsModel::setShowName(bool on)
{
    if (on == m_content.name)
        return;
    m_content.name = on;
    Q_EMIT contentChanged();
}

void LabelsModel::setShowPrice(bool on)
{
    if (on == m_content.price)
        return;
    m_content.price = on;
    Q_EMIT contentChanged();
}

void LabelsModel::setShowBarcode(bool on)
{
    if (on == m_content.barcode)
        return;
    m_content.barcode = on;
    Q_EMIT contentChanged();
}

void LabelsModel::setTarget(const QString &target)
{
    if (target == m_target
        || (target != QLatin1String("receipt") && target != QLatin1String("network")
            && target != QLatin1String("sheet")))
        return;
    m_target = target;
    Q_EMIT contentChanged();
}

QString LabelsModel::countText() const
{
    const int count = labelCount();
    if (m_target == QLatin1String("sheet")) {
        const int sheets = (count + labels::kSheetLabels - 1) / labels::kSheetLabels;
        return tr("%n label(s)", "", count) + QStringLiteral(" · ") + tr("%n A4 sheet(s)", "", sheets);
    }
    return tr("%n label(s)", "", count);
}

QString LabelsModel::previewName() const
{
    return m_rows.isEmpty() ? QString() : field(m_rows.first(), "name");
}

QString LabelsModel::previewPrice() const
{
    return m_rows.isEmpty() ? QString() : labelOf(m_rows.first(), 1).price;
}

QString LabelsModel::previewBarcode() const
{
    return m_rows.isEmpty() ? QString() : field(m_rows.first(), "barcode");
}

QString LabelsModel::setting(const char *key, const QString &fallback) const
{
    return m_settings ? m_settings->text(QLatin1String(key), fallback) : fallback;
}

void LabelsModel::writeSetting(const char *key, const QString &value)
{
    if (m_settings && setting(key) != value)
        m_settings->setValue(QLatin1String(key), value);
}

QString LabelsModel::printerHost() const
{
    return setting(LabelPrinterSettings::kHostKey);
}
void LabelsModel::setPrinterHost(const QString &host)
{
    writeSetting(LabelPrinterSettings::kHostKey, host.trimmed());
}
QString LabelsModel::printerPort() const
{
    return setting(LabelPrinterSettings::kPortKey, QStringLiteral("9100"));
}
void LabelsModel::setPrinterPort(const QString &port)
{
    writeSetting(LabelPrinterSettings::kPortKey, port.trimmed());
}
QString LabelsModel::printerLanguage() const
{
    return LabelPrinterSettings::read(m_settings).language;
}
void LabelsModel::setPrinterLanguage(const QString &language)
{
    writeSetting(LabelPrinterSettings::kLanguageKey, language);
}
QString LabelsModel::labelWidth() const
{
    return setting(LabelPrinterSettings::kWidthKey, QStringLiteral("50"));
}
void LabelsModel::setLabelWidth(const QString &mm)
{
    writeSetting(LabelPrinterSettings::kWidthKey, mm.trimmed());
}
QString LabelsModel::labelHeight() const
{
    return setting(LabelPrinterSettings::kHeightKey, QStringLiteral("30"));
}
void LabelsModel::setLabelHeight(const QString &mm)
{
    writeSetting(LabelPrinterSettings::kHeightKey, mm.trimmed());
}

void LabelsModel::setState(bool busy, const QString &error, const QString &message)
{
    if (busy == m_busy && error == m_error && message == m_message)
        return;
    m_busy = busy;
    m_error = error;
    m_message = message;
    Q_EMIT stateChanged();
}

QList<labels::Label> LabelsModel::labelList() const
{
    QList<labels::Label> list;
    for (const QVariantMap &row : m_rows)
        list.append(labelOf(row, m_copies));
    return list;
}

void LabelsModel::print()
{
    if (!m_busy && !m_rows.isEmpty())
        runPrint();
}

QCoro::Task<QString> LabelsModel::send(QList<labels::Label> list, QString target)
{
    if (target == QLatin1String("receipt")) {
        const ReceiptPrinterSettings printer = ReceiptPrinterSettings::read(m_settings);
        if (!printer.receiptPrinter)
            co_return tr("Set up a receipt printer (ESC/POS) in the till's printer settings first.");
        const QString problem = co_await sendToPrinter(printer.connection, labels::escPos(list, m_content), kTimeoutMs);
        co_return shownProblem(problem);
    }
    const LabelPrinterSettings printer = LabelPrinterSettings::read(m_settings);
    if (printer.host.isEmpty())
        co_return tr("Enter the label printer's address first.");
    const QString problem
        = co_await sendToLabelPrinter(printer.host, printer.port, printer.job(list, m_content), kTimeoutMs);
    co_return problem.isEmpty() ? QString() : QCoreApplication::translate("LabelPrinter", problem.toUtf8().constData());
}

QCoro::Task<> LabelsModel::runPrint()
{
    if (m_busy || m_rows.isEmpty())
        co_return;
    QPointer<LabelsModel> self(this);
    const QList<labels::Label> list = labelList();
    const int count = labelCount();
    QString failure;
    if (m_target == QLatin1String("sheet")) {
        SaveDialog *dialog = SaveDialog::instance();
        if (!dialog) {
            setState(false, QCoreApplication::translate("DataTable", "Files cannot be saved here"));
            co_return;
        }
        const QString name
            = QString::fromLatin1("tendaro-labels-%1.pdf").arg(QDate::currentDate().toString(Qt::ISODate));
        const QString path
            = co_await dialog->choosePath(name, QCoreApplication::translate("TableExport", "PDF document (*.pdf)"));
        if (!self || path.isEmpty())
            co_return;
        setState(true, {});
        if (!labels::writeSheet(path, list, m_content))
            failure = tr("Could not write %1").arg(QFileInfo(path).fileName());
        else
            setState(true, {}, tr("Saved %1").arg(QFileInfo(path).fileName()));
    } else {
        setState(true, {});
        failure = co_await send(list, m_target);
        if (!self)
            co_return;
    }
    if (!failure.isEmpty()) {
        setState(false, failure);
        co_return;
    }
    const QString done = m_message.isEmpty() ? tr("%n label(s) sent to the printer", "", count) : m_message;
    setState(false, {}, done);
    m_printOpen = false;
    Q_EMIT printOpenChanged();
    Q_EMIT finished(done);
}

void LabelsModel::testLabelPrinter()
{
    if (!m_busy)
        runTest();
}

QCoro::Task<> LabelsModel::runTest()
{
    QPointer<LabelsModel> self(this);
    labels::Label sample = m_rows.isEmpty()
        ? labels::Label {tr("Test label"), formatKes(0.0), QString::fromLatin1("2900000000018"), 1}
        : labelOf(m_rows.first(), 1);
    setState(true, {});
    QList<labels::Label> one;
    one.append(sample);
    const QString failure = co_await send(one, QString::fromLatin1("network"));
    if (!self)
        co_return;
    setState(false, failure, failure.isEmpty() ? tr("Test label sent") : QString());
}

} // namespace tendaro
