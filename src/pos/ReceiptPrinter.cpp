#include "ReceiptPrinter.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>

namespace tendaro {

namespace {
ReceiptPrinter::Factory &defaultFactory()
{
    static ReceiptPrinter::Factory factory;
    return factory;
}
} // namespace

ReceiptPrinter::~ReceiptPrinter() = default;

std::unique_ptr<ReceiptPrinter> ReceiptPrinter::makeDefault()
{
    if (defaultFactory())
        return defaultFactory()();
    return std::make_unique<DialogReceiptPrinter>();
}

void ReceiptPrinter::setDefaultFactory(Factory factory) { defaultFactory() = std::move(factory); }

void DialogReceiptPrinter::print(const ReceiptData &receipt)
{
    // Owned by the dialog's finish; the dialog runs without blocking the till.
    auto *printer = new QPrinter(QPrinter::HighResolution);
    printer->setFullPage(true);
    printer->setDocName(QStringLiteral("Receipt ") + receipt.number);
    auto *dialog = new QPrintDialog(printer);
    dialog->setWindowTitle(QStringLiteral("Print receipt"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::accepted, dialog, [printer, receipt] { printReceipt(*printer, receipt); });
    QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    dialog->open();
}

PdfReceiptPrinter::PdfReceiptPrinter(QString folder)
    : m_folder(std::move(folder))
{
    QDir().mkpath(m_folder);
}

void PdfReceiptPrinter::print(const ReceiptData &receipt)
{
    const QString file = QDir(m_folder).filePath(QStringLiteral("receipt-%1.pdf").arg(m_files.size() + 1));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("Receipt ") + receipt.number);
    if (printReceipt(printer, receipt)) {
        m_printed.append(receipt);
        m_files.append(file);
    }
}

} // namespace tendaro
