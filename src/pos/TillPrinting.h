#pragma once

#include "Receipt.h"
#include "ReceiptPrinter.h"
#include "platform/LatestAnswer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tendaro {

class KeyValueSettings;
class ShopStore;

// KRA's invoice of the saved sale or credit note a receipt is of, as the
// store holds it now (a pull brings it once KRA has signed); none when the
// store cannot say.
QCoro::Task<std::optional<EtimsStatus>> storedEtims(QPointer<ShopStore> store, ReceiptData receipt);
// True when a reprint should ask the store first: the business issues KRA
// invoices and this one is not signed yet.
bool awaitsEtims(const ReceiptData &receipt);

// The last sale's receipt and where it prints: by itself after each sale
// unless turned off, again on request, on the system printer or the
// receipt printer the settings choose. A receipt's first print is the
// original; every later one says "COPY".
class TillPrinting : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the till")
    Q_PROPERTY(bool autoPrint READ autoPrint WRITE setAutoPrint NOTIFY changed)
    Q_PROPERTY(QString printButtonText READ printButtonText NOTIFY changed)
    // Receipts go to a system printer, so the print dialog can choose another.
    Q_PROPERTY(bool canChoosePrinter READ canChoosePrinter NOTIFY changed)
    // Why the last receipt did not reach the receipt printer; the sale stands.
    Q_PROPERTY(QString printProblem READ printProblem NOTIFY printProblemChanged)

public:
    static constexpr int kAutoPrintDelayMs = 50;
    static constexpr auto kAutoPrintKey = "tendaro-pos-auto-print";

    explicit TillPrinting(QObject *parent = nullptr);
    ~TillPrinting() override;

    void setSettings(KeyValueSettings *settings);
    // Where a reprint reads the sale again, for KRA's invoice of it.
    void setStore(ShopStore *store);
    // The system printer's stand-in (tests print to PDF files).
    void setPrinter(std::unique_ptr<ReceiptPrinter> printer);

    std::optional<ReceiptData> receipt() const { return m_receipt; }
    // A new sale's receipt: it prints by itself shortly, if auto print is on.
    void setReceipt(const ReceiptData &receipt);

    bool autoPrint() const;
    void setAutoPrint(bool on);
    QString printButtonText() const;
    bool canChoosePrinter() const;
    QString printProblem() const { return m_printProblem; }

    Q_INVOKABLE void printReceipt();
    // "Choose printer…": the system print dialog this once.
    Q_INVOKABLE void printReceiptChoosing();
    // A receipt printer with its cash drawer set: the drawer opens with no sale.
    bool canOpenDrawer() const;
    bool openDrawer();
    // A reprint of any saved sale's receipt, marked "COPY"; the last sale's
    // receipt stays as it was.
    void printCopy(ReceiptData receipt);
    // Print again: with KRA's signed invoice when the store has it by now.
    QCoro::Task<> printLatest(bool choosing);

Q_SIGNALS:
    void changed();
    void printProblemChanged();
    // A print dialog closed: the window and the search take the keyboard back.
    void printDialogClosed();

private:
    ReceiptPrinter *currentPrinter();
    void sendToPrinter(const ReceiptData &receipt);
    void setPrintProblem(const QString &problem);
    // A printer told how a print ended.
    void printed(const QString &problem);
    // The receipt with the words of the language chosen for receipts.
    ReceiptData inReceiptLanguage(ReceiptData receipt) const;
    // The last receipt as it prints now: the original once, then copies.
    ReceiptData nextPrint();

    QPointer<KeyValueSettings> m_settings;
    QPointer<ShopStore> m_store;
    std::unique_ptr<ReceiptPrinter> m_printer;
    // Made from the receipt printer settings while they choose one.
    std::unique_ptr<ReceiptPrinter> m_receiptPrinter;
    QString m_printProblem;
    std::optional<ReceiptData> m_receipt;
    LatestAnswer m_receiptSeq;
    quint64 m_autoPrinted = 0;
    bool m_originalSent = false;
    // The last print was the original: if it fails, the next one is.
    bool m_originalPending = false;
};

} // namespace tendaro
