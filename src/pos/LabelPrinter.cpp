#include "LabelPrinter.h"

#include "platform/KeyValueSettings.h"

#include <QDeadlineTimer>
#include <QPromise>
#include <QTcpSocket>

#include <thread>

namespace tendaro {

namespace {

int sizeIn(const KeyValueSettings *settings, const char *key, int fallback)
{
    bool ok = false;
    const int mm = settings->text(QLatin1String(key)).trimmed().toInt(&ok);
    return ok && mm >= 10 && mm <= 200 ? mm : fallback;
}

} // namespace

LabelPrinterSettings LabelPrinterSettings::read(const KeyValueSettings *settings)
{
    LabelPrinterSettings s;
    if (!settings)
        return s;
    s.host = settings->text(QLatin1String(kHostKey)).trimmed();
    bool ok = false;
    const uint port = settings->text(QLatin1String(kPortKey)).trimmed().toUInt(&ok);
    if (ok && port > 0 && port < 65536)
        s.port = quint16(port);
    if (settings->text(QLatin1String(kLanguageKey)).trimmed() == QLatin1String("tspl"))
        s.language = QStringLiteral("tspl");
    s.size.widthMm = sizeIn(settings, kWidthKey, s.size.widthMm);
    s.size.heightMm = sizeIn(settings, kHeightKey, s.size.heightMm);
    return s;
}

void LabelPrinterSettings::write(KeyValueSettings *settings) const
{
    if (!settings)
        return;
    settings->setValue(QLatin1String(kHostKey), host);
    settings->setValue(QLatin1String(kPortKey), QString::number(port));
    settings->setValue(QLatin1String(kLanguageKey), language);
    settings->setValue(QLatin1String(kWidthKey), QString::number(size.widthMm));
    settings->setValue(QLatin1String(kHeightKey), QString::number(size.heightMm));
}

QByteArray LabelPrinterSettings::job(const QList<labels::Label> &list, const labels::Content &content) const
{
    return language == QLatin1String("tspl") ? labels::tspl(list, content, size) : labels::zpl(list, content, size);
}

QFuture<QString> sendToLabelPrinter(const QString &host, quint16 port, const QByteArray &bytes, int timeoutMs)
{
    QPromise<QString> promise;
    QFuture<QString> future = promise.future();
    promise.start();
    // A thread of its own, as for receipt printers: a printer that never
    // takes the bytes holds only this thread.
    std::thread([promise = std::move(promise), host, port, bytes, timeoutMs]() mutable {
        const QDeadlineTimer deadline(timeoutMs);
        QString problem;
        QTcpSocket socket;
        socket.connectToHost(host, port);
        if (!socket.waitForConnected(int(deadline.remainingTime()))) {
            problem = kLabelPrinterNotAnswering;
        } else {
            socket.write(bytes);
            while (problem.isEmpty() && socket.bytesToWrite() > 0) {
                if (deadline.hasExpired() || !socket.waitForBytesWritten(int(deadline.remainingTime())))
                    problem = socket.state() == QAbstractSocket::ConnectedState ? kLabelPrinterNotAnswering
                                                                                : kLabelPrinterClosed;
            }
            // Label printers answer nothing: the job is theirs once the socket has written it all.
            socket.disconnectFromHost();
            if (socket.state() != QAbstractSocket::UnconnectedState)
                socket.waitForDisconnected(500);
        }
        promise.addResult(problem);
        promise.finish();
    }).detach();
    return future;
}

} // namespace tendaro
