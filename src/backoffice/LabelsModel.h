#pragma once

#include "pos/Labels.h"
#include "store/ShopStore.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

class KeyValueSettings;
class ServerList;

// The products chosen on the products screen and what is done with them:
// labels printed on the receipt printer, the network label printer or an A4
// sheet, and the shop's own barcodes given to those that have none.
class LabelsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("tables/ServerList.h")
    Q_PROPERTY(QObject *store READ storeObject WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QStringList selectedIds READ selectedIds NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    // "3 products chosen".
    Q_PROPERTY(QString selectionText READ selectionText NOTIFY selectionChanged)
    Q_PROPERTY(int withoutBarcodeCount READ withoutBarcodeCount NOTIFY selectionChanged)
    // The question before barcodes are given, for the confirmation dialog.
    Q_PROPERTY(QString giveBarcodesQuestion READ giveBarcodesQuestion NOTIFY selectionChanged)
    Q_PROPERTY(bool confirmOpen READ confirmOpen NOTIFY confirmOpenChanged)
    Q_PROPERTY(QVariantMap confirmMessages READ confirmMessages NOTIFY selectionChanged)

    Q_PROPERTY(bool printOpen READ printOpen NOTIFY printOpenChanged)
    Q_PROPERTY(int copies READ copies WRITE setCopies NOTIFY contentChanged)
    Q_PROPERTY(bool showName READ showName WRITE setShowName NOTIFY contentChanged)
    Q_PROPERTY(bool showPrice READ showPrice WRITE setShowPrice NOTIFY contentChanged)
    Q_PROPERTY(bool showBarcode READ showBarcode WRITE setShowBarcode NOTIFY contentChanged)
    // "receipt", "network" or "sheet".
    Q_PROPERTY(QString target READ target WRITE setTarget NOTIFY contentChanged)
    // "6 labels", "30 labels on 2 sheets".
    Q_PROPERTY(QString countText READ countText NOTIFY contentChanged)
    // The first chosen product, as its label shows it.
    Q_PROPERTY(QString previewName READ previewName NOTIFY selectionChanged)
    Q_PROPERTY(QString previewPrice READ previewPrice NOTIFY selectionChanged)
    Q_PROPERTY(QString previewBarcode READ previewBarcode NOTIFY selectionChanged)

    // The network label printer, kept in this terminal's settings.
    Q_PROPERTY(QString printerHost READ printerHost WRITE setPrinterHost NOTIFY printerChanged)
    Q_PROPERTY(QString printerPort READ printerPort WRITE setPrinterPort NOTIFY printerChanged)
    Q_PROPERTY(QString printerLanguage READ printerLanguage WRITE setPrinterLanguage NOTIFY printerChanged)
    Q_PROPERTY(QString labelWidth READ labelWidth WRITE setLabelWidth NOTIFY printerChanged)
    Q_PROPERTY(QString labelHeight READ labelHeight WRITE setLabelHeight NOTIFY printerChanged)

    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)

public:
    static constexpr int kMaxCopies = 99;
    static constexpr int kTimeoutMs = 8000;

    explicit LabelsModel(QObject *parent = nullptr);
    ~LabelsModel() override;

    QObject *storeObject() const;
    void setStore(QObject *store);
    void setSettings(KeyValueSettings *settings);

    QStringList selectedIds() const;
    int selectedCount() const { return int(m_rows.size()); }
    QString selectionText() const;
    Q_INVOKABLE bool isSelected(const QString &id) const { return m_ids.contains(id); }
    // A row of the product list in or out of the choice.
    Q_INVOKABLE void toggle(const QVariantMap &row);
    Q_INVOKABLE void select(const QVariantMap &row);
    Q_INVOKABLE void clearSelection();
    // Every product that matches the list's filter and search, all pages.
    Q_INVOKABLE void selectAllMatching(tendaro::ServerList *list);
    QCoro::Task<> selectMatching(ServerList *list);
    const QList<QVariantMap> &selectedRows() const { return m_rows; }

    int withoutBarcodeCount() const;
    QString giveBarcodesQuestion() const;
    bool confirmOpen() const { return m_confirmOpen; }
    QVariantMap confirmMessages() const;
    Q_INVOKABLE void askGiveBarcodes();
    Q_INVOKABLE void closeGiveBarcodes();
    // Answers yes to the question.
    Q_INVOKABLE void giveBarcodes();
    // The chosen products without a barcode get the next of the shop's own
    // codes, through the ordinary product update.
    QCoro::Task<> runGiveBarcodes();

    bool printOpen() const { return m_printOpen; }
    Q_INVOKABLE void openPrint();
    Q_INVOKABLE void closePrint();
    int copies() const { return m_copies; }
    void setCopies(int copies);
    bool showName() const { return m_content.name; }
    void setShowName(bool on);
    bool showPrice() const { return m_content.price; }
    void setShowPrice(bool on);
    bool showBarcode() const { return m_content.barcode; }
    void setShowBarcode(bool on);
    QString target() const { return m_target; }
    void setTarget(const QString &target);
    QString countText() const;
    int labelCount() const { return int(m_rows.size()) * m_copies; }
    QString previewName() const;
    QString previewPrice() const;
    QString previewBarcode() const;

    QString printerHost() const;
    void setPrinterHost(const QString &host);
    QString printerPort() const;
    void setPrinterPort(const QString &port);
    QString printerLanguage() const;
    void setPrinterLanguage(const QString &language);
    QString labelWidth() const;
    void setLabelWidth(const QString &mm);
    QString labelHeight() const;
    void setLabelHeight(const QString &mm);

    bool busy() const { return m_busy; }
    QString error() const { return m_error; }
    QString message() const { return m_message; }

    // The chosen products as labels, with the copies asked for.
    QList<labels::Label> labelList() const;
    Q_INVOKABLE void print();
    QCoro::Task<> runPrint();
    // One label of the first chosen product (or a sample) to the network printer.
    Q_INVOKABLE void testLabelPrinter();
    QCoro::Task<> runTest();

    // The shop's own codes: "29", ten digits and the check digit, counting on
    // from the highest of them among the barcodes given.
    static QStringList nextShopCodes(const QStringList &barcodes, int count);
    static bool isShopCode(const QString &barcode);

Q_SIGNALS:
    void storeChanged();
    void selectionChanged();
    void printOpenChanged();
    void confirmOpenChanged();
    void contentChanged();
    void printerChanged();
    void stateChanged();
    // A print or a change ended well: the screen shows it as a toast.
    void finished(const QString &message);
    // Products were changed: the list reads them again.
    void barcodesGiven();

private:
    void setState(bool busy, const QString &error, const QString &message = {});
    QString setting(const char *key, const QString &fallback = {}) const;
    void writeSetting(const char *key, const QString &value);
    QCoro::Task<QList<Product>> allProducts(ShopStore &store);
    QCoro::Task<QString> send(QList<labels::Label> list, QString target);

    QPointer<ShopStore> m_store;
    QPointer<KeyValueSettings> m_settings;
    QList<QVariantMap> m_rows;
    QSet<QString> m_ids;
    bool m_printOpen = false;
    bool m_confirmOpen = false;
    int m_copies = 1;
    labels::Content m_content;
    QString m_target = QStringLiteral("sheet");
    bool m_busy = false;
    QString m_error;
    QString m_message;
};

} // namespace tendaro
