#include "ProductsPage.h"

#include "CatalogueRules.h"
#include "OpenFileDialog.h"
#include "shell/DataColumn.h"
#include "shell/Formatting.h"
#include "shell/ServerList.h"
#include "store/ShopStore.h"

#include <QCoroTimer>
#include <QFile>
#include <QFileInfo>

#include <chrono>

namespace tendaro {

using namespace std::chrono_literals;

namespace {

// Goes by the ending of the name, in any case: "PRICES.CSV" is text/csv. The content is not looked
// at, and an unknown ending gets the general binary type.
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

ProductsPage::ProductsPage(QObject *parent)
    : BackOfficeScreen(parent), m_list(new ServerList(this)), m_form(new ProductForm(this))
{
    m_list->setOperation(QStringLiteral("listProducts"));
    connect(this, &BackOfficeScreen::storeChanged, this, [this] { m_list->setStore(storeObject()); });

    auto *name = new DataColumn(QStringLiteral("name"), QStringLiteral("Name"), this);
    name->setSortKey(QStringLiteral("name"));
    name->setWidth(260);
    auto *category = new DataColumn(QStringLiteral("category"), QStringLiteral("Category"), this);
    category->setRenderFunction([](const QVariantMap &row) { return textOrDash(row, "category"); });
    auto *price = new DataColumn(QStringLiteral("price"), QStringLiteral("Price"), this);
    price->setAlign(QStringLiteral("end"));
    price->setSortKey(QStringLiteral("price"));
    price->setRenderFunction([](const QVariantMap &row) { return formatKes(row.value(QStringLiteral("price"))); });
    auto *stock = new DataColumn(QStringLiteral("stock"), QStringLiteral("Stock"), this);
    stock->setField(QStringLiteral("stock_qty"));
    stock->setAlign(QStringLiteral("end"));
    stock->setSortKey(QStringLiteral("stock"));
    stock->setRenderFunction([](const QVariantMap &row) { return stockText(row); });
    auto *status = new DataColumn(QStringLiteral("status"), QStringLiteral("Status"), this);
    status->setRenderFunction([](const QVariantMap &row) { return listStockStatus(row); });
    status->setExportFunction([](const QVariantMap &row) { return listStockStatus(row); });
    auto *barcode = new DataColumn(QStringLiteral("barcode"), QStringLiteral("Barcode"), this);
    barcode->setRenderFunction([](const QVariantMap &row) { return textOrDash(row, "barcode"); });
    m_columns = {name, category, price, stock, status, barcode};
}

ProductsPage::~ProductsPage() = default;

QQmlListProperty<DataColumn> ProductsPage::columns() { return {this, &m_columns}; }

DataColumn *ProductsPage::column(const QString &key) const
{
    for (DataColumn *column : m_columns) {
        if (column->key() == key)
            return column;
    }
    return nullptr;
}

void ProductsPage::setStatusDelegate(QQmlComponent *component)
{
    if (component == m_statusDelegate)
        return;
    m_statusDelegate = component;
    // The column must already exist under this key, which the constructor sees to.
    column(QStringLiteral("status"))->setDelegate(component);
    Q_EMIT statusDelegateChanged();
}

void ProductsPage::setLowStock(bool on)
{
    if (on == m_lowStock)
        return;
    m_lowStock = on;
    // A new filter takes the list back to its first page.
    m_list->setFilters(on ? QVariantMap{{QStringLiteral("low_stock"), true}} : QVariantMap{});
    Q_EMIT lowStockChanged();
}

QString ProductsPage::statusOf(const QVariantMap &product) const { return listStockStatus(product); }

void ProductsPage::openAdd()
{
    if (m_addOpen)
        return;
    m_addOpen = true;
    Q_EMIT addChanged();
}

bool ProductsPage::closeAdd()
{
    if (m_adding)
        return false;
    if (m_addOpen) {
        m_addOpen = false;
        Q_EMIT addChanged();
    }
    return true;
}

void ProductsPage::setAdding(bool adding)
{
    if (adding == m_adding)
        return;
    m_adding = adding;
    Q_EMIT addChanged();
}

void ProductsPage::submitAdd()
{
    if (m_form->canSubmit() && !m_adding)
        addProduct();
}

QCoro::Task<> ProductsPage::addProduct()
{
    if (!m_form->canSubmit() || m_adding)
        co_return;
    QPointer<ProductsPage> self(this);
    setAdding(true);
    clearError();
    const QString problem = m_form->problem();
    if (!problem.isEmpty()) {
        setError(problem);
        setAdding(false);
        co_return;
    }
    QString failure;
    try {
        co_await requireStore().createProduct(m_form->input());
    } catch (...) {
        failure = currentErrorText();
    }
    if (!self)
        co_return;
    if (failure.isEmpty()) {
        m_form->reset();
        m_addOpen = false;
        m_list->reload();
    } else {
        // The dialog stays open with what was typed.
        setError(failure);
    }
    setAdding(false);
}

void ProductsPage::setImportState(bool importing, const QString &message)
{
    // The flag and the message share one signal, so both are stored before it is sent and a
    // listener sees a matching pair.
    if (importing == m_importing && message == m_importMessage)
        return;
    m_importing = importing;
    m_importMessage = message;
    Q_EMIT importChanged();
}

void ProductsPage::chooseImport()
{
    if (!m_importing)
        runChooseImport();
}

QCoro::Task<> ProductsPage::runChooseImport()
{
    // The dialog can stay open for long, and the page may be destroyed in that time.
    QPointer<ProductsPage> self(this);
    const QString path
        = co_await OpenFileDialog::instance()->choosePath(QStringLiteral("Import products"), QStringLiteral("Spreadsheets (*.csv *.xlsx)"));
    // An empty path means the user cancelled. importPath tests m_importing again, as another
    // import may have started while the dialog was open.
    if (self && !path.isEmpty())
        co_await importPath(path);
}

void ProductsPage::importFile(const QString &path)
{
    if (!m_importing)
        importPath(path);
}

QCoro::Task<> ProductsPage::importPath(QString path)
{
    if (m_importing)
        co_return;
    QPointer<ProductsPage> self(this);
    clearError();
    setImportState(true, QString());
    const QString fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(QStringLiteral("Could not read %1.").arg(fileName));
        setImportState(false, QString());
        co_return;
    }
    ImportFile upload{fileName, mediaTypeOf(fileName), file.readAll()};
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
        m_list->reload();
    } else {
        setError(failure);
        setImportState(false, QString());
    }
}

} // namespace tendaro
