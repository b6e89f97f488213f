#pragma once

#include "EscPos.h"
#include "Receipt.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tendaro {

class KeyValueSettings;

// Where the till's receipts go. The application prints through the system
// print dialog; tests and the screen tour print to PDF files.
class ReceiptPrinter
{
public:
    virtual ~ReceiptPrinter();
    virtual void print(const ReceiptData &receipt) = 0;

    // Told how each print ended, on the thread that asked: an empty text
    // when the printer took the whole receipt, else what went wrong.
    using Report = std::function<void(const QString &problem)>;
    void setReport(Report report) { m_report = std::move(report); }

    // Where a system printer prints: the default one, one by name, or
    // wherever the print dialog says each time.
    struct SystemChoice
    {
        QString printer; // empty for the system's default
        bool ask = false;
    };
    virtual void setSystemChoice(const SystemChoice &) {}
    // Prints through the system print dialog this once, where it can.
    virtual void printChoosing(const ReceiptData &receipt) { print(receipt); }

    // Told when a print dialog this printer opened has closed: the keyboard
    // goes back to the till.
    void setDialogClosed(std::function<void()> closed) { m_dialogClosed = std::move(closed); }

    using Factory = std::function<std::unique_ptr<ReceiptPrinter>()>;
    // The printer a till uses when it is given none; the system printer
    // unless a factory was installed. An empty factory restores it.
    static std::unique_ptr<ReceiptPrinter> makeDefault();
    static void setDefaultFactory(Factory factory);

protected:
    void report(const QString &problem) const
    {
        if (m_report)
            m_report(problem);
    }
    void dialogClosed() const
    {
        if (m_dialogClosed)
            m_dialogClosed();
    }

private:
    Report m_report;
    std::function<void()> m_dialogClosed;
};

// A printer's problem in the language on screen: the fixed texts below are
// reported in English and translated where they are shown.
QString shownProblem(const QString &problem);

inline const QString kSystemPrinterFailed = QStringLiteral(QT_TRANSLATE_NOOP("ReceiptPrinter", "Printer \"%1\" not answering"));
inline const QString kSystemPrinterMissing = QStringLiteral(QT_TRANSLATE_NOOP("ReceiptPrinter", "Printer \"%1\" not found: choose another in the printer settings"));

// Prints each receipt on 80 mm paper on the chosen system printer, straight
// and off the interface thread; through the system print dialog when asked
// every time, when asked this once, or when the system has no printer.
class SystemReceiptPrinter final : public ReceiptPrinter
{
public:
    SystemReceiptPrinter();
    ~SystemReceiptPrinter() override;

    void setSystemChoice(const SystemChoice &choice) override { m_choice = choice; }
    void print(const ReceiptData &receipt) override;
    void printChoosing(const ReceiptData &receipt) override;

private:
    void printDirect(const QString &printer, const ReceiptData &receipt);

    SystemChoice m_choice;
    // Parent of the pending prints: gone with the printer, so no answer
    // reaches a till that no longer uses it.
    QObject m_context;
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

// How a receipt printer is reached: a device file (USB on Linux), a serial
// port (USB or COM on Windows) or raw TCP, port 9100 by default.
struct PrinterConnection
{
    enum class Kind { Network, Device, Serial };
    Kind kind = Kind::Network;
    QString host;
    quint16 port = 9100;
    QString device;
    QString serialPort;
    qint32 baudRate = 9600;
};

inline const QString kPrinterNotAnswering = QStringLiteral(QT_TRANSLATE_NOOP("ReceiptPrinter", "Receipt printer not answering"));
inline const QString kPrinterClosed = QStringLiteral(QT_TRANSLATE_NOOP("ReceiptPrinter", "Receipt printer closed the connection mid-receipt"));

// Sends the bytes on a thread of its own, giving up after the timeout; the
// future holds an empty text when the printer took them all, else why not.
// Over the network the printer must answer a status request sent after the
// bytes, which shows it read them all.
QFuture<QString> sendToPrinter(const PrinterConnection &connection, const QByteArray &bytes, int timeoutMs);

// The receipt printer settings of this terminal. With none stored the till
// prints through the system dialog.
struct ReceiptPrinterSettings
{
    static constexpr auto kModeKey = "tendaro-pos-printer";
    static constexpr auto kConnectionKey = "tendaro-pos-printer-connection";
    static constexpr auto kHostKey = "tendaro-pos-printer-host";
    static constexpr auto kPortKey = "tendaro-pos-printer-port";
    static constexpr auto kDeviceKey = "tendaro-pos-printer-device";
    static constexpr auto kSerialPortKey = "tendaro-pos-printer-serial-port";
    static constexpr auto kBaudRateKey = "tendaro-pos-printer-baud-rate";
    static constexpr auto kColumnsKey = "tendaro-pos-printer-columns";
    static constexpr auto kDrawerKey = "tendaro-pos-printer-drawer";
    // "default", "ask" or "name:" and a system printer's name.
    static constexpr auto kSystemPrinterKey = "tendaro-pos-printer-system";
    // The receipt's language: "en" (the default) or "sw".
    static constexpr auto kLanguageKey = "tendaro-pos-printer-language";

    bool receiptPrinter = false; // else the system printer
    PrinterConnection connection;
    int columns = escpos::kWideColumns;
    bool openDrawer = false;
    ReceiptPrinter::SystemChoice system;
    QString language = QStringLiteral("en");

    static ReceiptPrinterSettings read(const KeyValueSettings *settings);
    static bool isKey(const QString &key);
    // A known receipt language's code, else English's.
    static QString receiptLanguage(const QString &code);
};

// Prints ESC/POS straight to a receipt printer, off the UI thread, and
// pulses the cash drawer on cash sales when asked to.
class EscPosReceiptPrinter final : public ReceiptPrinter
{
public:
    static constexpr int kTimeoutMs = 5000;

    EscPosReceiptPrinter(PrinterConnection connection, escpos::Options options);
    ~EscPosReceiptPrinter() override;

    void print(const ReceiptData &receipt) override;
    void printTestPage();
    // The drawer's pulse alone: the drawer opens with no receipt.
    void openDrawer();
    void setTimeout(int ms) { m_timeoutMs = ms; }

private:
    void send(const QByteArray &bytes);

    PrinterConnection m_connection;
    escpos::Options m_options;
    int m_timeoutMs = kTimeoutMs;
    // Parent of the pending sends: gone with the printer, so no answer
    // reaches a till that no longer uses it.
    QObject m_context;
};

} // namespace tendaro
