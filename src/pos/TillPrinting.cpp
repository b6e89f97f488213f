#include "TillPrinting.h"

#include "platform/KeyValueSettings.h"
#include "records/LanguageNotice.h"
#include "store/ShopStore.h"

#include <QTimer>

namespace tendaro {

bool awaitsEtims(const ReceiptData &receipt)
{
    return receipt.etimsEnabled && !receipt.etims.isSigned() && !receipt.documentKey.isEmpty();
}

QCoro::Task<std::optional<EtimsStatus>> storedEtims(QPointer<ShopStore> store, ReceiptData receipt)
{
    if (!store || receipt.documentKey.isEmpty())
        co_return std::nullopt;
    try {
        if (!receipt.creditNote) {
            const std::optional<Sale> sale = co_await store->findSale(receipt.documentKey);
            co_return sale ? std::optional<EtimsStatus>(sale->etims) : std::nullopt;
        }
        if (receipt.saleKey.isEmpty())
            co_return std::nullopt;
        const QList<CreditNote> notes = co_await store->creditNotesOf(receipt.saleKey);
        for (const CreditNote &note : notes) {
            if (note.client_local_id == receipt.documentKey || note.id == receipt.documentKey)
                co_return note.etims;
        }
    } catch (...) {
        // A store that keeps no sales here: the receipt prints as it was.
    }
    co_return std::nullopt;
}

TillPrinting::TillPrinting(QObject *parent) : QObject(parent)
{
    reannounceOnLanguageChange(this, &TillPrinting::changed, &TillPrinting::printProblemChanged);
}

TillPrinting::~TillPrinting() = default;

void TillPrinting::setSettings(KeyValueSettings *settings)
{
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    m_receiptPrinter.reset();
    if (m_settings) {
        connect(m_settings, &KeyValueSettings::changed, this, [this](const QString &key) {
            if (key == QLatin1String(kAutoPrintKey))
                Q_EMIT changed();
            if (ReceiptPrinterSettings::isKey(key)) {
                m_receiptPrinter.reset();
                Q_EMIT changed();
            }
        });
    }
    Q_EMIT changed();
}

void TillPrinting::setStore(ShopStore *store) { m_store = store; }

void TillPrinting::setPrinter(std::unique_ptr<ReceiptPrinter> printer)
{
    m_printer = std::move(printer);
    if (m_printer) {
        m_printer->setReport([this](const QString &problem) { printed(problem); });
        m_printer->setDialogClosed([this] { Q_EMIT printDialogClosed(); });
    }
}

void TillPrinting::setReceipt(const ReceiptData &receipt)
{
    m_receipt = receipt;
    m_originalSent = false;
    m_originalPending = false;
    m_receiptSeq.drop();
    if (!autoPrint())
        return;
    const LatestAnswer::Ticket seq = m_receiptSeq.current();
    QTimer::singleShot(kAutoPrintDelayMs, this, [this, seq] {
        // Each receipt prints by itself once, and only while it is the latest.
        if (!m_receiptSeq.isLatest(seq) || m_autoPrinted == seq || !autoPrint() || !m_receipt)
            return;
        m_autoPrinted = seq;
        sendToPrinter(nextPrint());
    });
}

bool TillPrinting::autoPrint() const
{
    return !m_settings || m_settings->value(QLatin1String(kAutoPrintKey)) != QStringLiteral("off");
}

void TillPrinting::setAutoPrint(bool on)
{
    if (m_settings)
        m_settings->setValue(QLatin1String(kAutoPrintKey), on ? QStringLiteral("on") : QStringLiteral("off"));
    Q_EMIT changed();
}

bool TillPrinting::canChoosePrinter() const { return !ReceiptPrinterSettings::read(m_settings).receiptPrinter; }

QString TillPrinting::printButtonText() const
{
    return autoPrint() ? tr("Print again") : tr("Print receipt");
}

void TillPrinting::printReceipt() { printLatest(false); }

QCoro::Task<> TillPrinting::printLatest(bool choosing)
{
    QPointer<TillPrinting> self(this);
    if (!m_receipt)
        co_return;
    if (awaitsEtims(*m_receipt)) {
        const LatestAnswer::Ticket seq = m_receiptSeq.current();
        const std::optional<EtimsStatus> stored = co_await storedEtims(m_store, *m_receipt);
        // Another sale's receipt came meanwhile: this one is no longer the last.
        if (!self || !m_receiptSeq.isLatest(seq) || !m_receipt)
            co_return;
        if (stored)
            m_receipt->etims = *stored;
    }
    if (!choosing) {
        sendToPrinter(nextPrint());
        co_return;
    }
    setPrintProblem({});
    const ReceiptPrinterSettings chosen = ReceiptPrinterSettings::read(m_settings);
    if (chosen.receiptPrinter) {
        sendToPrinter(nextPrint());
    } else if (m_printer) {
        m_printer->setSystemChoice(chosen.system);
        m_printer->printChoosing(inReceiptLanguage(nextPrint()));
    }
}

void TillPrinting::printCopy(ReceiptData receipt)
{
    receipt.copy = true;
    m_originalPending = false;
    sendToPrinter(receipt);
}

ReceiptData TillPrinting::nextPrint()
{
    ReceiptData receipt = *m_receipt;
    receipt.copy = m_originalSent;
    m_originalPending = !m_originalSent;
    m_originalSent = true;
    return receipt;
}

void TillPrinting::printReceiptChoosing() { printLatest(true); }

bool TillPrinting::canOpenDrawer() const
{
    const ReceiptPrinterSettings chosen = ReceiptPrinterSettings::read(m_settings);
    return chosen.receiptPrinter && chosen.openDrawer;
}

bool TillPrinting::openDrawer()
{
    if (!canOpenDrawer())
        return false;
    setPrintProblem({});
    if (auto *printer = dynamic_cast<EscPosReceiptPrinter *>(currentPrinter()))
        printer->openDrawer();
    return true;
}

ReceiptPrinter *TillPrinting::currentPrinter()
{
    const ReceiptPrinterSettings chosen = ReceiptPrinterSettings::read(m_settings);
    if (!chosen.receiptPrinter) {
        if (m_printer)
            m_printer->setSystemChoice(chosen.system);
        return m_printer.get();
    }
    if (!m_receiptPrinter) {
        m_receiptPrinter = std::make_unique<EscPosReceiptPrinter>(chosen.connection,
                                                                  escpos::Options{chosen.columns, chosen.openDrawer});
        m_receiptPrinter->setReport([this](const QString &problem) { printed(problem); });
    }
    return m_receiptPrinter.get();
}

void TillPrinting::sendToPrinter(const ReceiptData &receipt)
{
    setPrintProblem({});
    if (ReceiptPrinter *printer = currentPrinter())
        printer->print(inReceiptLanguage(receipt));
}

ReceiptData TillPrinting::inReceiptLanguage(ReceiptData receipt) const
{
    receipt.words = ReceiptWords::forLanguage(ReceiptPrinterSettings::read(m_settings).language);
    return receipt;
}

void TillPrinting::printed(const QString &problem)
{
    // An original that never reached paper leaves the next print the original.
    if (!problem.isEmpty() && m_originalPending)
        m_originalSent = false;
    m_originalPending = false;
    setPrintProblem(problem);
}

void TillPrinting::setPrintProblem(const QString &problem)
{
    const QString shown = shownProblem(problem);
    if (shown == m_printProblem)
        return;
    m_printProblem = shown;
    Q_EMIT printProblemChanged();
}

} // namespace tendaro
