#include "ReceiptPrinterForm.h"

#include "TillModel.h"
#include "platform/KeyValueSettings.h"
#include "api/SessionStorage.h"
#include "shell/Shell.h"

#include <QPrinterInfo>

namespace tendaro {

ReceiptPrinterForm::ReceiptPrinterForm(QObject *parent)
    : QObject(parent)
{
    // Without a shell or a session the store stays null: getters give their defaults and write()
    // does nothing.
    if (Shell *shell = Shell::instance(); shell && shell->session())
        setSettings(&shell->session()->settings());
}

ReceiptPrinterForm::~ReceiptPrinterForm() = default;

void ReceiptPrinterForm::setSettings(KeyValueSettings *settings)
{
    // Cut the old store off first, or its changes would still be announced here after the swap.
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings) {
        connect(m_settings, &KeyValueSettings::changed, this, [this](const QString &key) {
            if (ReceiptPrinterSettings::isKey(key))
                Q_EMIT changed();
        });
    }
    // The new store may hold other values under the same keys, so the page must read again now
    // rather than wait for a change.
    Q_EMIT changed();
}

QString ReceiptPrinterForm::text(const char *key, const QString &fallback) const
{
    return m_settings ? m_settings->text(QLatin1String(key), fallback) : fallback;
}

void ReceiptPrinterForm::write(const char *key, const QString &value)
{
    // Compares with an empty fallback, not with the getter's default: with nothing stored, port
    // 9100 is still written although port() already showed it, while clearing an unset field
    // writes nothing.
    if (!m_settings || text(key) == value)
        return;
    m_settings->setValue(QLatin1String(key), value);
}

QString ReceiptPrinterForm::systemPrinter() const
{
    const QString choice = text(ReceiptPrinterSettings::kSystemPrinterKey);
    // "name:" alone is 5 characters and names no printer, so it reads as "default"; "name:Front"
    // has 10 and is kept.
    return choice == QLatin1String("ask") || (choice.startsWith(QLatin1String("name:")) && choice.size() > 5) ? choice
                                                                                                           : QStringLiteral("default");
}

void ReceiptPrinterForm::setSystemPrinter(const QString &choice) { write(ReceiptPrinterSettings::kSystemPrinterKey, choice); }

QVariantList ReceiptPrinterForm::systemPrinters() const
{
    const auto entry = [](const QString &value, const QString &text) {
        return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("text"), text}};
    };
    QVariantList choices{entry(QStringLiteral("default"), tr("Default printer"))};
    QStringList names = QPrinterInfo::availablePrinterNames();
    const QString chosen = systemPrinter();
    if (chosen.startsWith(QLatin1String("name:")) && !names.contains(chosen.mid(5)))
        names.append(chosen.mid(5));
    for (const QString &name : std::as_const(names))
        choices.append(entry(QStringLiteral("name:") + name, name));
    choices.append(entry(QStringLiteral("ask"), tr("Ask every time")));
    return choices;
}

QString ReceiptPrinterForm::scanGap() const
{
    return text(TillModel::kScanGapKey, QString::number(TillModel::kScanGapMs));
}

void ReceiptPrinterForm::setScanGap(const QString &ms) { write(TillModel::kScanGapKey, ms.trimmed()); }

QString ReceiptPrinterForm::mode() const
{
    return ReceiptPrinterSettings::read(m_settings).receiptPrinter ? QStringLiteral("receipt") : QStringLiteral("system");
}

void ReceiptPrinterForm::setMode(const QString &mode)
{
    write(ReceiptPrinterSettings::kModeKey, mode == QLatin1String("receipt") ? mode : QStringLiteral("system"));
}

QString ReceiptPrinterForm::connection() const
{
    switch (ReceiptPrinterSettings::read(m_settings).connection.kind) {
    case PrinterConnection::Kind::Device:
        return QStringLiteral("device");
    case PrinterConnection::Kind::Serial:
        return QStringLiteral("serial");
    case PrinterConnection::Kind::Network:
        break;
    }
    return QStringLiteral("network");
}

bool ReceiptPrinterForm::receiptMode() const { return ReceiptPrinterSettings::read(m_settings).receiptPrinter; }

ReceiptPrinterForm::Link ReceiptPrinterForm::link() const
{
    switch (ReceiptPrinterSettings::read(m_settings).connection.kind) {
    case PrinterConnection::Kind::Device:
        return DeviceLink;
    case PrinterConnection::Kind::Serial:
        return SerialLink;
    case PrinterConnection::Kind::Network:
        break;
    }
    return NetworkLink;
}

QString ReceiptPrinterForm::systemPrinterNote() const
{
    return systemPrinter() == QLatin1String("ask")
               ? tr("The print dialog opens for every receipt.")
               : tr("Receipts print straight away; \"Choose printer…\" after a sale picks another once.");
}

void ReceiptPrinterForm::setConnection(const QString &connection)
{
    // Unknown text is stored as "network", the same kind connection() falls back to.
    const bool known = connection == QLatin1String("device") || connection == QLatin1String("serial");
    write(ReceiptPrinterSettings::kConnectionKey, known ? connection : QStringLiteral("network"));
}

void ReceiptPrinterForm::setReceiptLanguage(const QString &code)
{
    write(ReceiptPrinterSettings::kLanguageKey, ReceiptPrinterSettings::receiptLanguage(code));
}

void ReceiptPrinterForm::setColumns(int columns)
{
    // Two widths exist: a value other than the narrow one is stored as the wide one.
    write(ReceiptPrinterSettings::kColumnsKey, QString::number(columns == escpos::kNarrowColumns ? columns : escpos::kWideColumns));
}

QString ReceiptPrinterForm::portError() const
{
    const QString value = port();
    bool ok = false;
    const uint number = value.toUInt(&ok);
    if (value.isEmpty() || (ok && number > 0 && number < 65536))
        return {};
    return tr("Enter a port from 1 to 65535");
}

QStringList ReceiptPrinterForm::baudRates() const
{
    return {QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"),
            QStringLiteral("115200")};
}

void ReceiptPrinterForm::printTestPage()
{
    if (m_testing)
        return;
    const ReceiptPrinterSettings chosen = ReceiptPrinterSettings::read(m_settings);
    m_printer = std::make_unique<EscPosReceiptPrinter>(chosen.connection, escpos::Options{chosen.columns, false});
    m_printer->setTimeout(m_timeoutMs);
    m_printer->setReport([this](const QString &problem) {
        m_testing = false;
        m_testFailed = !problem.isEmpty();
        m_testMessage = problem.isEmpty() ? tr("Test page sent to the receipt printer") : shownProblem(problem);
        Q_EMIT testChanged();
    });
    m_testing = true;
    m_testMessage.clear();
    m_testFailed = false;
    Q_EMIT testChanged();
    m_printer->printTestPage();
}

} // namespace tendaro
