#include "ReceiptPrinter.h"

#include "platform/KeyValueSettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPromise>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>

#include <thread>

namespace tendaro {

QString shownProblem(const QString &problem)
{
    return problem.isEmpty() ? problem : QCoreApplication::translate("ReceiptPrinter", problem.toUtf8().constData());
}

namespace {
// A local static is built on first use, so a factory can be installed even while other globals are
// still being initialised.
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
    return std::make_unique<SystemReceiptPrinter>();
}

void ReceiptPrinter::setDefaultFactory(Factory factory) { defaultFactory() = std::move(factory); }

SystemReceiptPrinter::SystemReceiptPrinter() = default;

SystemReceiptPrinter::~SystemReceiptPrinter() = default;

void SystemReceiptPrinter::print(const ReceiptData &receipt)
{
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (m_choice.ask || printers.isEmpty()) {
        printChoosing(receipt);
        return;
    }
    QString name = m_choice.printer;
    if (name.isEmpty()) {
        name = QPrinterInfo::defaultPrinterName();
        if (name.isEmpty())
            name = printers.first();
    } else if (!printers.contains(name)) {
        report(QCoreApplication::translate("ReceiptPrinter", kSystemPrinterMissing.toUtf8().constData()).arg(name));
        return;
    }
    printDirect(name, receipt);
}

void SystemReceiptPrinter::printDirect(const QString &name, const ReceiptData &receipt)
{
    // Spooling can take a while on a busy or sleeping printer: the till goes on meanwhile.
    auto *watcher = new QFutureWatcher<bool>(&m_context);
    QObject::connect(watcher, &QFutureWatcher<bool>::finished, watcher, [this, watcher, name] {
        const bool printed = watcher->result();
        watcher->deleteLater();
        report(printed ? QString() : QCoreApplication::translate("ReceiptPrinter", kSystemPrinterFailed.toUtf8().constData()).arg(name));
    });
    QPromise<bool> promise;
    watcher->setFuture(promise.future());
    std::thread([promise = std::move(promise), name, receipt]() mutable {
        promise.start();
        QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
        printer.setFullPage(true);
        printer.setDocName(QStringLiteral("Receipt ") + receipt.number);
        const bool printed = printer.isValid() && printReceipt(printer, receipt) && printer.printerState() != QPrinter::Error;
        promise.addResult(printed);
        promise.finish();
    }).detach();
}

void SystemReceiptPrinter::printChoosing(const ReceiptData &receipt)
{
    // Owned by the dialog's finish; the dialog runs without blocking the till.
    auto *printer = new QPrinter(QPrinter::HighResolution);
    printer->setFullPage(true);
    printer->setDocName(QStringLiteral("Receipt ") + receipt.number);
    if (!m_choice.printer.isEmpty())
        printer->setPrinterName(m_choice.printer);
    auto *dialog = new QPrintDialog(printer);
    dialog->setWindowTitle(QCoreApplication::translate("ReceiptPrinter", "Print receipt"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::accepted, dialog, [printer, receipt] { printReceipt(*printer, receipt); });
    QObject::connect(dialog, &QDialog::finished, &m_context, [this] { dialogClosed(); });
    QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    dialog->open();
}

PdfReceiptPrinter::PdfReceiptPrinter(QString folder)
    : m_folder(std::move(folder))
{
    // Creates missing parent folders too, so the folder is in place before the first receipt is
    // written.
    QDir().mkpath(m_folder);
}

void PdfReceiptPrinter::print(const ReceiptData &receipt)
{
    // Numbered by successes: after two printed receipts the next is receipt-3.pdf, and a failed
    // one leaves its number to the next attempt. A new object on the same folder starts again at
    // 1.
    const QString file = QDir(m_folder).filePath(QStringLiteral("receipt-%1.pdf").arg(m_files.size() + 1));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("Receipt ") + receipt.number);
    if (printReceipt(printer, receipt)) {
        // Both lists grow together, so an index means the same receipt in printed() and files().
        m_printed.append(receipt);
        m_files.append(file);
    }
}

// --- receipt printers on the wire ---------------------------------------------

namespace {

// Blocks the calling thread. One deadline spans connecting, writing and the answer: with 5000 ms,
// a connection that takes 1200 ms leaves 3800 ms for the rest.
QString sendOverNetwork(const PrinterConnection &connection, const QByteArray &bytes, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTcpSocket socket;
    socket.connectToHost(connection.host, connection.port);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return kPrinterNotAnswering;
    socket.write(bytes + escpos::statusRequest());
    // Tells a connection lost while writing from a printer that merely stopped taking bytes before
    // the deadline.
    const auto failed = [&socket] {
        const auto error = socket.error();
        return error == QAbstractSocket::RemoteHostClosedError || error == QAbstractSocket::ConnectionRefusedError
                       || error == QAbstractSocket::NetworkError
                   ? kPrinterClosed
                   : kPrinterNotAnswering;
    };
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(int(deadline.remainingTime())))
            return failed();
    }
    // The answer may already have arrived during the writes, so the buffer is checked before
    // waiting. One byte is enough, and its content is not examined.
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return socket.state() == QAbstractSocket::ConnectedState ? kPrinterNotAnswering : kPrinterClosed;
    }
    // The answer is in, so a slow close no longer counts as a failure. This wait of up to 500 ms
    // comes on top of the deadline.
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(500);
    return {};
}

QString sendToDevice(const PrinterConnection &connection, const QByteArray &bytes)
{
    QFile file(connection.device);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QCoreApplication::translate("ReceiptPrinter", "Receipt printer not found at %1").arg(connection.device);
    if (file.write(bytes) != bytes.size())
        return kPrinterNotAnswering;
    return {};
}

QString sendToSerial(const PrinterConnection &connection, const QByteArray &bytes, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QSerialPort port(connection.serialPort);
    port.setBaudRate(connection.baudRate);
    if (!port.open(QIODevice::WriteOnly))
        return QCoreApplication::translate("ReceiptPrinter", "Receipt printer not found on %1").arg(connection.serialPort);
    port.write(bytes);
    while (port.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !port.waitForBytesWritten(int(deadline.remainingTime())))
            return kPrinterNotAnswering;
    }
    return {};
}

} // namespace

QFuture<QString> sendToPrinter(const PrinterConnection &connection, const QByteArray &bytes, int timeoutMs)
{
    QPromise<QString> promise;
    QFuture<QString> future = promise.future();
    // Started before the thread exists, so the caller gets a future that is already running.
    promise.start();
    // A thread of its own rather than the pool: a device file that never
    // takes its bytes holds this thread alone, and never the application's exit.
    std::thread([promise = std::move(promise), connection, bytes, timeoutMs]() mutable {
        QString problem;
        switch (connection.kind) {
        case PrinterConnection::Kind::Network:
            problem = sendOverNetwork(connection, bytes, timeoutMs);
            break;
        case PrinterConnection::Kind::Device:
            problem = sendToDevice(connection, bytes);
            break;
        case PrinterConnection::Kind::Serial:
            problem = sendToSerial(connection, bytes, timeoutMs);
            break;
        }
        promise.addResult(problem);
        promise.finish();
    }).detach();
    return future;
}

ReceiptPrinterSettings ReceiptPrinterSettings::read(const KeyValueSettings *settings)
{
    ReceiptPrinterSettings s;
    if (!settings)
        return s;
    const auto text = [settings](const char *key) { return settings->text(QLatin1String(key)).trimmed(); };
    s.receiptPrinter = text(kModeKey) == QLatin1String("receipt");
    const QString kind = text(kConnectionKey);
    s.connection.kind = kind == QLatin1String("device")   ? PrinterConnection::Kind::Device
                        : kind == QLatin1String("serial") ? PrinterConnection::Kind::Serial
                                                          : PrinterConnection::Kind::Network;
    s.connection.host = text(kHostKey);
    bool ok = false;
    const uint port = text(kPortKey).toUInt(&ok);
    if (ok && port > 0 && port < 65536)
        s.connection.port = quint16(port);
    s.connection.device = text(kDeviceKey);
    s.connection.serialPort = text(kSerialPortKey);
    const int baud = text(kBaudRateKey).toInt(&ok);
    if (ok && baud > 0)
        s.connection.baudRate = baud;
    s.columns = text(kColumnsKey) == QLatin1String("42") ? escpos::kNarrowColumns : escpos::kWideColumns;
    s.openDrawer = text(kDrawerKey) == QLatin1String("on");
    const QString system = settings->text(QLatin1String(kSystemPrinterKey));
    s.system.ask = system == QLatin1String("ask");
    if (system.startsWith(QLatin1String("name:")))
        s.system.printer = system.mid(5);
    s.language = receiptLanguage(text(kLanguageKey));
    return s;
}

QString ReceiptPrinterSettings::receiptLanguage(const QString &code)
{
    return code == QLatin1String("sw") ? code : QStringLiteral("en");
}

// Works because the mode key is the prefix of all the other keys above; a new setting has to keep
// that prefix to be recognised.
bool ReceiptPrinterSettings::isKey(const QString &key) { return key.startsWith(QLatin1String(kModeKey)); }

EscPosReceiptPrinter::EscPosReceiptPrinter(PrinterConnection connection, escpos::Options options)
    : m_connection(std::move(connection))
    , m_options(options)
{
}

EscPosReceiptPrinter::~EscPosReceiptPrinter() = default;

void EscPosReceiptPrinter::print(const ReceiptData &receipt) { send(escpos::receipt(receipt, m_options)); }

void EscPosReceiptPrinter::printTestPage() { send(escpos::testPage(m_options.columns)); }

void EscPosReceiptPrinter::openDrawer() { send(escpos::drawerPulse()); }

// Returns at once. The answer and the guard race, and the first to arrive reports and retires the
// watcher.
void EscPosReceiptPrinter::send(const QByteArray &bytes)
{
    auto *watcher = new QFutureWatcher<QString>(&m_context);
    // The sending thread keeps to the timeout on its own; this guard covers a
    // device file whose write never returns.
    auto *guard = new QTimer(watcher);
    guard->setSingleShot(true);
    QObject::connect(guard, &QTimer::timeout, watcher, [this, watcher] {
        // Cuts off the finished handler, so a late answer does not bring a second report. The
        // guard is the watcher's child and goes with it.
        watcher->disconnect();
        watcher->deleteLater();
        report(kPrinterNotAnswering);
    });
    QObject::connect(watcher, &QFutureWatcher<QString>::finished, watcher, [this, watcher] {
        // A future can finish without a result when its promise is dropped early, and result()
        // must not be called then.
        const QString problem = watcher->future().resultCount() > 0 ? watcher->result() : kPrinterNotAnswering;
        watcher->disconnect();
        watcher->deleteLater();
        report(problem);
    });
    watcher->setFuture(sendToPrinter(m_connection, bytes, m_timeoutMs));
    // With the default timeout the guard fires at 6000 ms. The extra second leaves room for the
    // network path's closing wait of 500 ms, so the thread's own answer normally comes first.
    guard->start(m_timeoutMs + 1000);
}

} // namespace tendaro
