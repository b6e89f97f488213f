#pragma once

#include "Labels.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

namespace tendaro {

class KeyValueSettings;

// The network label printer of this terminal: raw TCP, port 9100 by default,
// speaking ZPL or TSPL, with the size of the labels it holds.
struct LabelPrinterSettings
{
    static constexpr auto kHostKey = "tendaro-label-printer-host";
    static constexpr auto kPortKey = "tendaro-label-printer-port";
    // "zpl" (the default) or "tspl".
    static constexpr auto kLanguageKey = "tendaro-label-printer-language";
    static constexpr auto kWidthKey = "tendaro-label-printer-width";
    static constexpr auto kHeightKey = "tendaro-label-printer-height";

    QString host;
    quint16 port = 9100;
    QString language = QStringLiteral("zpl");
    labels::LabelSize size;

    static LabelPrinterSettings read(const KeyValueSettings *settings);
    void write(KeyValueSettings *settings) const;

    // The job in the printer's language.
    QByteArray job(const QList<labels::Label> &labels, const labels::Content &content) const;
};

inline const QString kLabelPrinterNotAnswering
    = QStringLiteral(QT_TRANSLATE_NOOP("LabelPrinter", "Label printer not answering"));
inline const QString kLabelPrinterClosed
    = QStringLiteral(QT_TRANSLATE_NOOP("LabelPrinter", "Label printer closed the connection mid-job"));

// Sends the bytes over raw TCP on a thread of its own, giving up after the
// timeout; the future holds an empty text when the printer took them all,
// else why not (one of the texts above, in English).
QFuture<QString> sendToLabelPrinter(const QString &host, quint16 port, const QByteArray &bytes, int timeoutMs);

} // namespace tendaro
