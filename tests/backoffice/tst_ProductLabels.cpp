#include "backoffice/LabelsModel.h"
#include "platform/KeyValueSettings.h"
#include "pos/Ean13.h"
#include "pos/LabelPrinter.h"
#include "pos/ReceiptPrinter.h"
#include "shell/LocaleProvider.h"
#include "shell/SaveDialog.h"
#include "support/RunTask.h"
#include "support/StubShopStore.h"
#include "tables/ServerList.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace tendaro;
using namespace tendaro::testing;

namespace {

Product product(const QString &id, const QString &name, const QString &price, const QString &barcode = {})
{
    Product p;
    p.id = id;
    p.client_local_id = id;
    p.name = name;
    p.price = price;
    p.barcode = barcode;
    return p;
}

QVariantMap rowOf(const Product &p)
{
    return {{QStringLiteral("id"), p.id}, {QStringLiteral("name"), p.name}, {QStringLiteral("price"), p.price},
        {QStringLiteral("barcode"), p.barcode}};
}

// A catalogue served a page at a time, its updates kept.
class CatalogueStore final : public StubShopStore
{
public:
    QList<Product> products;
    QStringList updates; // "id=barcode"

    QCoro::Task<Page<Product>> listProducts(ListQuery query) override
    {
        const int size = query.pageSize > 0 ? query.pageSize : 25;
        const int first = (std::max(query.page, 1) - 1) * size;
        Page<Product> page;
        for (const Product &p : products.mid(first, size)) {
            if (query.search.isEmpty() || p.name.contains(query.search, Qt::CaseInsensitive))
                page.rows.append(p);
        }
        page.meta.total = int(products.size());
        page.meta.has_next = first + size < products.size();
        co_return page;
    }
    QCoro::Task<std::optional<Product>> getByBarcode(QString barcode) override
    {
        for (const Product &p : std::as_const(products)) {
            if (p.barcode == barcode)
                co_return p;
        }
        co_return std::nullopt;
    }
    QCoro::Task<Product> updateProduct(QString id, QJsonObject changes) override
    {
        for (Product &p : products) {
            if (p.id == id) {
                p.barcode = changes.value(QStringLiteral("barcode")).toString();
                updates << id + QLatin1Char('=') + p.barcode;
                const Product updated = p;
                co_return updated;
            }
        }
        throw std::runtime_error("no such product");
    }
};

class FixedSaveDialog final : public SaveDialog
{
public:
    explicit FixedSaveDialog(QString path)
        : m_path(std::move(path))
    {
    }
    QCoro::Task<QString> choosePath(QString, QString) override { co_return m_path; }

private:
    QString m_path;
};

} // namespace

class TestProductLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shopCodesCountOn_data()
    {
        QTest::addColumn<QStringList>("barcodes");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none yet") << QStringList {QString(), QStringLiteral("5901234123457")} << 2
                                  << QStringList {QStringLiteral("2900000000018"), QStringLiteral("2900000000025")};
        QTest::newRow("after the highest")
            << QStringList {QStringLiteral("2900000000018"), QStringLiteral("2900000004207")} << 1
            << QStringList {QStringLiteral("2900000004214")};
        // Scale labels (20 to 28), a 29 number with a wrong check digit and
        // a short one are not the shop's own codes.
        QTest::newRow("others ignored") << QStringList {QStringLiteral("2812345000007"),
            QStringLiteral("2900000009999"), QStringLiteral("29123")}
                                        << 1 << QStringList {QStringLiteral("2900000000018")};
        QTest::newRow("the last number") << QStringList {QStringLiteral("2999999999984")} << 2
                                         << QStringList {QStringLiteral("2999999999991")};
    }
    void shopCodesCountOn()
    {
        QFETCH(QStringList, barcodes);
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        const QStringList codes = LabelsModel::nextShopCodes(barcodes, count);
        QCOMPARE(codes, expected);
        for (const QString &code : codes)
            QVERIFY(ean13::isValid(code) && LabelsModel::isShopCode(code));
    }

    void choosingRows()
    {
        // The English plural forms.
        MemoryKeyValueSettings language;
        LocaleProvider locale(language);
        CatalogueStore store;
        for (int i = 1; i <= 205; ++i)
            store.products.append(product(QString::number(i), QStringLiteral("Item %1").arg(i), QStringLiteral("10")));
        ServerList list;
        list.setStore(&store);
        list.setOperation(QStringLiteral("listProducts"));
        LabelsModel labels;
        labels.setStore(&store);

        labels.toggle(rowOf(store.products.at(4)));
        labels.toggle(rowOf(store.products.at(1)));
        labels.toggle(rowOf(store.products.at(4)));
        QCOMPARE(labels.selectedIds(), QStringList {QStringLiteral("2")});
        QCOMPARE(labels.selectionText(), QStringLiteral("1 product chosen"));

        // All that match, over every page, each once.
        run(labels.selectMatching(&list));
        QCOMPARE(labels.selectedCount(), 205);
        QCOMPARE(labels.selectedIds().mid(0, 4), QStringList({"2", "1", "3", "4"}));
        QCOMPARE(labels.selectedIds().last(), QStringLiteral("205"));
        QCOMPARE(labels.previewName(), QStringLiteral("Item 2"));
        QCOMPARE(labels.previewPrice(), QStringLiteral("KES 10.00"));
        labels.setTarget(QStringLiteral("sheet"));
        QCOMPARE(labels.countText(), QStringLiteral("205 labels · 9 A4 sheets"));
        labels.setCopies(2);
        QCOMPARE(labels.countText(), QStringLiteral("410 labels · 18 A4 sheets"));
        labels.setCopies(0);
        QCOMPARE(labels.copies(), 1);
        labels.clearSelection();
        QCOMPARE(labels.selectedCount(), 0);

        // Goods sold by weight say what their price is for.
        QVariantMap weighed = rowOf(product(QStringLiteral("w"), QStringLiteral("Nyanya"), QStringLiteral("120")));
        weighed.insert(QStringLiteral("unit"), QStringLiteral("kg"));
        labels.toggle(weighed);
        QCOMPARE(labels.previewPrice(), QStringLiteral("KES 120.00 / kg"));
        QCOMPARE(labels.labelList().first().price, QStringLiteral("KES 120.00 / kg"));
    }

    void givesTheShopsOwnBarcodes()
    {
        CatalogueStore store;
        store.products = {product(QStringLiteral("a"), QStringLiteral("Mandazi"), QStringLiteral("10")),
            product(
                QStringLiteral("b"), QStringLiteral("Sugar"), QStringLiteral("150"), QStringLiteral("5901234123457")),
            product(QStringLiteral("c"), QStringLiteral("Chapati"), QStringLiteral("20")),
            product(QStringLiteral("d"), QStringLiteral("Old"), QStringLiteral("5"), QStringLiteral("2900000000049"))};
        LabelsModel labels;
        labels.setStore(&store);
        for (const Product &p : std::as_const(store.products))
            labels.select(rowOf(p));
        QCOMPARE(labels.withoutBarcodeCount(), 2);
        labels.askGiveBarcodes();
        QVERIFY(labels.confirmOpen());
        QSignalSpy finished(&labels, &LabelsModel::finished);
        run(labels.runGiveBarcodes());
        QCOMPARE(store.updates, QStringList({"a=2900000000056", "c=2900000000063"}));
        QCOMPARE(labels.error(), QString());
        QVERIFY(!labels.confirmOpen());
        QCOMPARE(labels.withoutBarcodeCount(), 0);
        QCOMPARE(labels.previewBarcode(), QStringLiteral("2900000000056"));
        QCOMPARE(finished.size(), 1);
    }

    void printsWhereAsked()
    {
        QTemporaryDir dir;
        MemoryKeyValueSettings settings;
        CatalogueStore store;
        LabelsModel labels;
        labels.setSettings(&settings);
        labels.setStore(&store);
        labels.select(rowOf(product(
            QStringLiteral("a"), QStringLiteral("Mandazi"), QStringLiteral("10"), QStringLiteral("2900000000018"))));
        labels.setCopies(2);
        labels.openPrint();

        // The receipt printer until one is set up, the label printer without an address: said so, the dialog open.
        for (const char *target : {"receipt", "network"}) {
            labels.setTarget(QLatin1String(target));
            run(labels.runPrint());
            QVERIFY2(!labels.error().isEmpty(), target);
            QVERIFY(labels.printOpen());
        }

        QTcpServer printer;
        QVERIFY(printer.listen(QHostAddress::LocalHost, 0));
        QByteArray received;
        connect(&printer, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *socket = printer.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [&received, socket] { received += socket->readAll(); });
        });
        labels.setPrinterHost(QStringLiteral("127.0.0.1"));
        labels.setPrinterPort(QString::number(printer.serverPort()));
        labels.setPrinterLanguage(QStringLiteral("tspl"));
        labels.setLabelWidth(QStringLiteral("40"));
        const LabelPrinterSettings stored = LabelPrinterSettings::read(&settings);
        QCOMPARE(stored.language, QStringLiteral("tspl"));
        QCOMPARE(stored.size.widthMm, 40);
        run(labels.runPrint());
        QCOMPARE(labels.error(), QString());
        QVERIFY(!labels.printOpen());
        QTRY_COMPARE(received, stored.job(labels.labelList(), {}));
        QVERIFY(received.startsWith("SIZE 40 mm,30 mm"));
        QVERIFY(received.contains("PRINT 1,2"));

        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        FixedSaveDialog save(pdf);
        SaveDialog::setInstance(&save);
        labels.openPrint();
        labels.setTarget(QStringLiteral("sheet"));
        run(labels.runPrint());
        SaveDialog::setInstance(nullptr);
        QCOMPARE(labels.error(), QString());
        QCOMPARE(labels.message(), QStringLiteral("Saved labels.pdf"));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
    }
};

QTEST_MAIN(TestProductLabels)
#include "tst_ProductLabels.moc"
