#pragma once

#include "ReceiptPrinter.h"
#include "platform/KeyValueSettings.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tendaro {


// The receipt printer settings page: each change is kept at once in this
// terminal's settings, and "Print test page" checks the connection.
class ReceiptPrinterForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "system" or "receipt"
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    // "network", "device" or "serial"
    Q_PROPERTY(QString connection READ connection WRITE setConnection NOTIFY changed)
    Q_PROPERTY(QString systemPrinter READ systemPrinter WRITE setSystemPrinter NOTIFY changed)
    // What the page shows of the words above: the receipt printer's part or
    // the system printer's, which of the three connections, and what the
    // system printer choice means.
    Q_PROPERTY(bool receiptMode READ receiptMode NOTIFY changed)
    Q_PROPERTY(Link link READ link NOTIFY changed)
    Q_PROPERTY(QString systemPrinterNote READ systemPrinterNote NOTIFY changed)
    Q_PROPERTY(QString scanGap READ scanGap WRITE setScanGap NOTIFY changed)
    Q_PROPERTY(QVariantList systemPrinters READ systemPrinters NOTIFY changed)
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY changed)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY changed)
    Q_PROPERTY(QString device READ device WRITE setDevice NOTIFY changed)
    Q_PROPERTY(QString serialPort READ serialPort WRITE setSerialPort NOTIFY changed)
    Q_PROPERTY(QString baudRate READ baudRate WRITE setBaudRate NOTIFY changed)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY changed)
    Q_PROPERTY(bool openDrawer READ openDrawer WRITE setOpenDrawer NOTIFY changed)
    Q_PROPERTY(QString receiptLanguage READ receiptLanguage WRITE setReceiptLanguage NOTIFY changed)
    Q_PROPERTY(QString portError READ portError NOTIFY changed)
    Q_PROPERTY(QStringList baudRates READ baudRates CONSTANT)
    Q_PROPERTY(bool testing READ testing NOTIFY testChanged)
    Q_PROPERTY(QString testMessage READ testMessage NOTIFY testChanged)
    Q_PROPERTY(bool testFailed READ testFailed NOTIFY testChanged)

public:
    enum Link { NetworkLink, DeviceLink, SerialLink };
    Q_ENUM(Link)

    explicit ReceiptPrinterForm(QObject *parent = nullptr);
    ~ReceiptPrinterForm() override;

    // The store is not owned and may be null. Calling this again moves the form to the new store.
    void setSettings(KeyValueSettings *settings);
    // Takes effect at the next test page, since the printer gets its timeout when it is built.
    void setTimeout(int ms) { m_timeoutMs = ms; }

    QString mode() const;
    void setMode(const QString &mode);
    // "default", "ask" or "name:" and the printer's name.
    QString systemPrinter() const;
    void setSystemPrinter(const QString &choice);
    // Each choice as value and text: the default, the printers this
    // computer has (and the one chosen, even if gone), then "Ask every time".
    QVariantList systemPrinters() const;
    // The scanner's gap in milliseconds, as typed; read by the till on every key.
    QString scanGap() const;
    void setScanGap(const QString &ms);
    QString connection() const;
    void setConnection(const QString &connection);
    bool receiptMode() const;
    Link link() const;
    QString systemPrinterNote() const;
    QString host() const { return text(ReceiptPrinterSettings::kHostKey); }
    void setHost(const QString &host) { write(ReceiptPrinterSettings::kHostKey, host.trimmed()); }
    QString port() const { return text(ReceiptPrinterSettings::kPortKey, QStringLiteral("9100")); }
    void setPort(const QString &port) { write(ReceiptPrinterSettings::kPortKey, port.trimmed()); }
    QString device() const { return text(ReceiptPrinterSettings::kDeviceKey); }
    void setDevice(const QString &device) { write(ReceiptPrinterSettings::kDeviceKey, device.trimmed()); }
    QString serialPort() const { return text(ReceiptPrinterSettings::kSerialPortKey); }
    void setSerialPort(const QString &port) { write(ReceiptPrinterSettings::kSerialPortKey, port.trimmed()); }
    QString baudRate() const { return text(ReceiptPrinterSettings::kBaudRateKey, QStringLiteral("9600")); }
    void setBaudRate(const QString &rate) { write(ReceiptPrinterSettings::kBaudRateKey, rate.trimmed()); }
    int columns() const { return ReceiptPrinterSettings::read(m_settings).columns; }
    void setColumns(int columns);
    bool openDrawer() const { return ReceiptPrinterSettings::read(m_settings).openDrawer; }
    void setOpenDrawer(bool on) { write(ReceiptPrinterSettings::kDrawerKey, on ? QStringLiteral("on") : QStringLiteral("off")); }
    // "en" or "sw", whatever the screen shows.
    QString receiptLanguage() const { return ReceiptPrinterSettings::read(m_settings).language; }
    void setReceiptLanguage(const QString &code);
    QString portError() const;
    QStringList baudRates() const;

    bool testing() const { return m_testing; }
    // Empty while a test runs and before the first one; afterwards it holds either the success
    // line or the problem.
    QString testMessage() const { return m_testMessage; }
    bool testFailed() const { return m_testFailed; }
    Q_INVOKABLE void printTestPage();

Q_SIGNALS:
    void changed();
    void testChanged();

private:
    QString text(const char *key, const QString &fallback = {}) const;
    // Does nothing without a store or when the value is already there, which also stops a binding
    // from writing back what it just read.
    void write(const char *key, const QString &value);

    // A weak pointer: if the session takes its store away, it turns null and the getters fall back
    // to defaults.
    QPointer<KeyValueSettings> m_settings;
    // Kept as a member because the outcome is reported through a callback, and the printer has to
    // live until then.
    std::unique_ptr<EscPosReceiptPrinter> m_printer;
    int m_timeoutMs = EscPosReceiptPrinter::kTimeoutMs;
    bool m_testing = false;
    QString m_testMessage;
    bool m_testFailed = false;
};

} // namespace tendaro
