#include "ProductsModel.h"

#include "CatalogueRules.h"
#include "OpenFileDialog.h"
#include "tables/DataColumn.h"
#include "records/Product.h"
#include "records/VatBand.h"
#include "session/BusinessProvider.h"
#include "shell/Formatting.h"
#include "shell/Shell.h"
#include "tables/ServerList.h"
#include "shell/Tone.h"
#include "store/ShopStore.h"

#include <QCoroTimer>
#include <QFile>
#include <QFileInfo>

#include <chrono>

namespace tendaro {

using namespace std::chrono_literals;

namespace {

QString mediaTypeOf(const QString &fileName)
{
    if (fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return QStringLiteral("text/csv");
    if (fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    return QStringLiteral("application/octet-stream");
}

QVariant textOrDash(const QVariantMap &row, const char *field) { return orDash(row.value(QLatin1String(field)).toString()); }

} // namespace

ProductsModel::ProductsModel(QObject *parent)
    : BackOfficeModel(QStringLiteral("listProducts"), parent), m_form(new ProductForm(this))
{
    auto *name = addColumn(QStringLiteral("name"), QT_TR_NOOP("Name"));
    name->setSortKey(QStringLiteral("name"));
    name->setWidth(260);
    auto *category = addColumn(QStringLiteral("category"), QT_TR_NOOP("Category"));
    category->setRenderFunction([](const QVariantMap &row) { return textOrDash(row, "category"); });
    auto *price = addColumn(QStringLiteral("price"), QT_TR_NOOP("Price"));
    price->setAlign(QStringLiteral("end"));
    price->setSortKey(QStringLiteral("price"));
    price->setRenderFunction(
        [](const QVariantMap &row) { return formatKes(row.value(QStringLiteral("price")), displayLocale()); });
    auto *stock = addColumn(QStringLiteral("stock"), QT_TR_NOOP("Stock"));
    stock->setField(QStringLiteral("stock_qty"));
    stock->setAlign(QStringLiteral("end"));
    stock->setSortKey(QStringLiteral("stock"));
    stock->setRenderFunction([](const QVariantMap &row) { return stockText(row); });
    auto *status = addColumn(QStringLiteral("status"), QT_TR_NOOP("Status"));
    status->setKind(DataColumn::Status);
    status->setRenderFunction([](const QVariantMap &row) { return listStockStatus(row); });
    // The stock's own tone, as the till's tiles show it, not the pill's rule on the words.
    status->setToneFunction([](const QVariantMap &row) {
        const QString tone = listStockTone(row);
        return int(tone == QLatin1String("error") ? Tone::Error : tone == QLatin1String("warning") ? Tone::Warning : Tone::Success);
    });
    status->setExportFunction([](const QVariantMap &row) { return listStockStatus(row); });
    auto *band = addColumn(QStringLiteral("vat_band"), QT_TR_NOOP("VAT"));
    const auto bandOf = [](const QVariantMap &row) {
        return parseVatBand(row.value(QStringLiteral("vat_band")).toString()).value_or(Product().vat_band);
    };
    band->setRenderFunction([bandOf](const QVariantMap &row) { return vatBandText(bandOf(row)); });
    // The letter alone, as KRA's documents carry it.
    band->setExportFunction(bandOf);
    auto *barcode = addColumn(QStringLiteral("barcode"), QT_TR_NOOP("Barcode"));
    barcode->setRenderFunction([](const QVariantMap &row) { return textOrDash(row, "barcode"); });

    if (Shell *shell = Shell::instance()) {
        connect(shell->businesses(), &BusinessProvider::businessChanged, this, &ProductsModel::followBusinessVatBand);
        followBusinessVatBand();
    }
}

void ProductsModel::followBusinessVatBand()
{
    const std::optional<Business> business = Shell::instance()->businesses()->business();
    m_form->setDefaultVatBand(business ? business->default_vat_band : Product().vat_band);
}

QString ProductsModel::vatBandText(const QString &band)
{
    const QString meaning = band == QLatin1String("A") ? tr("Exempt")
        : band == QLatin1String("B")                   ? QStringLiteral("16 %")
        : band == QLatin1String("C")                   ? tr("Zero-rated")
        : band == QLatin1String("E")                   ? QStringLiteral("8 %")
                                                       : tr("Non-VAT");
    return tr("%1 · %2", "VAT band letter and its meaning").arg(band, meaning);
}

QVariantList ProductsModel::vatBands() const
{
    QVariantList bands;
    for (const char *band : {"A", "B", "C", "D", "E"})
        bands.append(QVariantMap{{QStringLiteral("label"), vatBandText(QLatin1String(band))},
                                 {QStringLiteral("value"), QLatin1String(band)}});
    return bands;
}

ProductsModel::~ProductsModel() = default;

void ProductsModel::setLowStock(bool on)
{
    if (on == m_lowStock)
        return;
    m_lowStock = on;
    // A new filter takes the list back to its first page.
    list()->setFilters(on ? QVariantMap{{QStringLiteral("low_stock"), true}} : QVariantMap{});
    Q_EMIT lowStockChanged();
}

QString ProductsModel::statusOf(const QVariantMap &product) const { return listStockStatus(product); }

QString ProductsModel::toneOf(const QVariantMap &product) const { return listStockTone(product); }

void ProductsModel::submitAdd()
{
    if (m_form->canSubmit() && !adding())
        addProduct();
}

QCoro::Task<> ProductsModel::addProduct()
{
    if (!m_form->canSubmit() || adding())
        co_return;
    // Checked here rather than sent: the store would read it as no stock at all.
    const QString problem = m_form->problem();
    if (!problem.isEmpty()) {
        setError(problem);
        co_return;
    }
    const QJsonObject input = m_form->input();
    QPointer<ProductForm> form = m_form;
    // Named rather than temporaries in the awaited call: GCC 12 destroys those twice.
    const std::function<QCoro::Task<>(ShopStore &)> create = [input](ShopStore &store) -> QCoro::Task<> {
        co_await store.createProduct(input);
    };
    const std::function<void()> done = [form] {
        if (form)
            form->reset();
    };
    co_await runAdd(create, done);
}

void ProductsModel::setImportState(bool importing, const QString &message)
{
    if (importing == m_importing && message == m_importMessage)
        return;
    m_importing = importing;
    m_importMessage = message;
    Q_EMIT importChanged();
}

void ProductsModel::chooseImport()
{
    if (!m_importing)
        runChooseImport();
}

QCoro::Task<> ProductsModel::runChooseImport()
{
    QPointer<ProductsModel> self(this);
    const QString path
        = co_await OpenFileDialog::instance()->choosePath(tr("Import products"), tr("Spreadsheets (*.csv *.xlsx)"));
    if (self && !path.isEmpty())
        co_await importPath(path);
}

void ProductsModel::importFile(const QString &path)
{
    if (!m_importing)
        importPath(path);
}

QCoro::Task<> ProductsModel::importPath(QString path)
{
    if (m_importing)
        co_return;
    QPointer<ProductsModel> self(this);
    clearError();
    setImportState(true, QString());
    const QString fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(tr("Could not read %1.").arg(fileName));
        setImportState(false, QString());
        co_return;
    }
    ImportFile upload{fileName, mediaTypeOf(fileName), file.readAll(), m_form->defaultVatBand()};
    file.close();
    // A comma-separated file is read on the till in one go: let the window
    // show that the import runs before it starts.
    co_await QCoro::sleepFor(50ms);
    if (!self)
        co_return;
    QString failure;
    ImportSummary summary;
    try {
        summary = co_await requireStore().importProducts(std::move(upload));
    } catch (...) {
        failure = currentErrorText();
    }
    if (!self)
        co_return;
    if (failure.isEmpty()) {
        setImportState(false, importSummaryText(summary));
        list()->reload();
    } else {
        setError(failure);
        setImportState(false, QString());
    }
}

} // namespace tendaro
