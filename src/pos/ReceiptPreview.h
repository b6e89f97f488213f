#pragma once

#include "Receipt.h"
#include "TillPrinting.h"
#include "records/Sale.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tendaro {

class KeyValueSettings;
class ShopStore;

// One saved sale's receipt as it prints again: the same layout, marked
// "COPY", in the language chosen for receipts; reprinted on the till's
// printer or saved as a PDF file.
class ReceiptPreview : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sales list")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The receipt's words top to bottom, for screen readers and tests.
    Q_PROPERTY(QStringList texts READ texts NOTIFY changed)
    Q_PROPERTY(QString plainText READ plainText NOTIFY changed)
    Q_PROPERTY(tendaro::TillPrinting *printing READ printing CONSTANT)
    // What became of the last "Save PDF": the file saved, or why not.
    Q_PROPERTY(QString saveMessage READ saveMessage NOTIFY saveMessageChanged)
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY saveMessageChanged)
    // What the returns screen finds the sale by; empty for a voided sale.
    Q_PROPERTY(QString returnKey READ returnKey NOTIFY changed)
    // Where KRA's invoice of the sale stands: {text, detail, tone}, empty text for none.
    Q_PROPERTY(QVariantMap kra READ kra NOTIFY changed)

public:
    explicit ReceiptPreview(QObject *parent = nullptr);

    void setSettings(KeyValueSettings *settings);
    // Where the sale shown is read again, for KRA's invoice of it.
    void setStore(ShopStore *store);
    void setPrinter(std::unique_ptr<ReceiptPrinter> printer) { m_printing.setPrinter(std::move(printer)); }

    void show(const Sale &sale, const ReceiptShop &shop);
    Q_INVOKABLE void close();

    bool isOpen() const { return m_sale.has_value(); }
    // The sale shown, as the store keeps it.
    std::optional<Sale> sale() const { return m_sale; }
    // The receipt as it prints from here.
    ReceiptData receipt() const;
    ReceiptLayout layout() const { return m_layout; }
    QString title() const;
    QStringList texts() const { return m_layout.texts(); }
    QString plainText() const { return texts().join(QLatin1Char('\n')); }
    TillPrinting *printing() { return &m_printing; }
    QString saveMessage() const { return m_saveMessage; }
    QString returnKey() const;
    QVariantMap kra() const;
    bool saveFailed() const { return m_saveFailed; }

    Q_INVOKABLE void reprint() { reprintNow(); }
    // Prints the copy, with KRA's signed invoice when the store has it by now.
    QCoro::Task<> reprintNow();
    Q_INVOKABLE void savePdf() { savePdfNow(); }
    // Asks where, then writes the receipt there as an 80 mm PDF page.
    QCoro::Task<> savePdfNow();
    // The file name offered: "receipt-03-000127.pdf".
    QString pdfFileName() const;
    // Writes the receipt as a PDF to path; false when it could not.
    bool writePdf(const QString &path) const;

Q_SIGNALS:
    void changed();
    void saveMessageChanged();

private:
    void relayout();
    // The sale shown takes KRA's invoice of it as the store holds it now;
    // false when it is no longer shown.
    QCoro::Task<bool> rereadEtims();
    void setSaveMessage(const QString &message, bool failed);

    QPointer<KeyValueSettings> m_settings;
    QPointer<ShopStore> m_store;
    TillPrinting m_printing;
    std::optional<Sale> m_sale;
    ReceiptShop m_shop;
    ReceiptLayout m_layout;
    QString m_saveMessage;
    bool m_saveFailed = false;
};

} // namespace tendaro
