#pragma once

#include "Receipt.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace tendaro {

// Where the till's receipts go. The application prints through the system
// print dialog; tests and the screen tour print to PDF files.
class ReceiptPrinter
{
public:
    virtual ~ReceiptPrinter();
    virtual void print(const ReceiptData &receipt) = 0;

    using Factory = std::function<std::unique_ptr<ReceiptPrinter>()>;
    // The printer a till uses when it is given none; the dialog unless a
    // factory was installed. An empty factory restores the dialog.
    static std::unique_ptr<ReceiptPrinter> makeDefault();
    static void setDefaultFactory(Factory factory);
};

// Opens the system print dialog for each receipt and prints it on the
// printer chosen there, on 80 mm paper.
class DialogReceiptPrinter final : public ReceiptPrinter
{
public:
    void print(const ReceiptData &receipt) override;
};

// Writes each receipt to "receipt-<n>.pdf" in a folder, and keeps what it
// printed.
class PdfReceiptPrinter final : public ReceiptPrinter
{
public:
    explicit PdfReceiptPrinter(QString folder);
    void print(const ReceiptData &receipt) override;

    const QList<ReceiptData> &printed() const { return m_printed; }
    const QStringList &files() const { return m_files; }

private:
    QString m_folder;
    QList<ReceiptData> m_printed;
    QStringList m_files;
};

} // namespace tendaro
