#include "ReceiptPreview.h"

#include "platform/KeyValueSettings.h"
#include "records/LanguageNotice.h"
#include "shell/EtimsLook.h"
#include "shell/Formatting.h"
#include "shell/SaveDialog.h"
#include "store/ShopStore.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>

namespace tendaro {

ReceiptPreview::ReceiptPreview(QObject *parent)
    : QObject(parent)
{
    m_printing.setPrinter(ReceiptPrinter::makeDefault());
    onLanguageChange(this, [this] { Q_EMIT changed(); });
}

void ReceiptPreview::setSettings(KeyValueSettings *settings)
{
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    m_printing.setSettings(settings);
    if (m_settings) {
        // The receipt's language may change while it is shown.
        connect(m_settings, &KeyValueSettings::changed, this, [this](const QString &key) {
            if (ReceiptPrinterSettings::isKey(key))
                relayout();
        });
    }
    relayout();
}

void ReceiptPreview::setStore(ShopStore *store) { m_store = store; }

void ReceiptPreview::show(const Sale &sale, const ReceiptShop &shop)
{
    m_sale = sale;
    m_shop = shop;
    setSaveMessage({}, false);
    relayout();
    // A list read before the last pull may not have the signed invoice yet.
    rereadEtims();
}

QCoro::Task<bool> ReceiptPreview::rereadEtims()
{
    QPointer<ReceiptPreview> self(this);
    if (!m_sale)
        co_return false;
    const ReceiptData shown = receipt();
    if (!awaitsEtims(shown))
        co_return true;
    const std::optional<EtimsStatus> stored = co_await storedEtims(m_store, shown);
    if (!self || !m_sale || receipt().documentKey != shown.documentKey)
        co_return false;
    if (stored && *stored != m_sale->etims) {
        m_sale->etims = *stored;
        relayout();
    }
    co_return true;
}

void ReceiptPreview::close()
{
    if (!m_sale)
        return;
    m_sale.reset();
    relayout();
}

ReceiptData ReceiptPreview::receipt() const
{
    if (!m_sale)
        return {};
    ReceiptData receipt = receiptFor(*m_sale, m_shop);
    receipt.copy = true;
    receipt.words = ReceiptWords::forLanguage(ReceiptPrinterSettings::read(m_settings).language);
    return receipt;
}

QString ReceiptPreview::title() const
{
    return m_sale ? tr("Receipt %1").arg(displayNumber(*m_sale)) : QString();
}

void ReceiptPreview::relayout()
{
    m_layout = m_sale ? layoutReceipt(receipt()) : ReceiptLayout();
    Q_EMIT changed();
}

QCoro::Task<> ReceiptPreview::reprintNow()
{
    QPointer<ReceiptPreview> self(this);
    if (!m_sale || !co_await rereadEtims() || !self)
        co_return;
    m_printing.printCopy(receipt());
}

QString ReceiptPreview::pdfFileName() const
{
    QString number = m_sale ? displayNumber(*m_sale) : QString();
    // A name any system takes: nothing but letters, digits and dashes.
    for (QChar &c : number) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-'))
            c = QLatin1Char('-');
    }
    return QStringLiteral("receipt-%1.pdf").arg(number);
}

bool ReceiptPreview::writePdf(const QString &path) const
{
    if (!m_sale)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("Receipt ") + displayNumber(*m_sale));
    return printReceipt(printer, receipt()) && QFile::exists(path);
}

QCoro::Task<> ReceiptPreview::savePdfNow()
{
    QPointer<ReceiptPreview> self(this);
    if (!m_sale)
        co_return;
    SaveDialog *dialog = SaveDialog::instance();
    if (!dialog) {
        setSaveMessage(tr("Files cannot be saved here"), true);
        co_return;
    }
    const QString path = co_await dialog->choosePath(pdfFileName(), tr("PDF document (*.pdf)"));
    if (!self || path.isEmpty())
        co_return;
    if (writePdf(path))
        setSaveMessage(tr("Saved %1").arg(QFileInfo(path).fileName()), false);
    else
        setSaveMessage(tr("The receipt could not be saved to %1").arg(path), true);
}

void ReceiptPreview::setSaveMessage(const QString &message, bool failed)
{
    if (message == m_saveMessage && failed == m_saveFailed)
        return;
    m_saveMessage = message;
    m_saveFailed = failed;
    Q_EMIT saveMessageChanged();
}

QString ReceiptPreview::returnKey() const
{
    if (!m_sale || m_sale->status == QLatin1String("void"))
        return {};
    if (!m_sale->receipt_number.isEmpty())
        return m_sale->receipt_number;
    return !m_sale->id.isEmpty() ? m_sale->id : m_sale->client_local_id;
}

QVariantMap ReceiptPreview::kra() const
{
    return etimsLook(m_sale ? m_sale->etims : EtimsStatus()).toMap();
}

} // namespace tendaro
