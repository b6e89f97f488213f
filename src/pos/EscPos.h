#pragma once

#include "Receipt.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tendaro::escpos {

// Thermal roll printers print 48 columns of font A on 80 mm paper, or 42 on
// the narrower print heads.
constexpr int kWideColumns = 48;
constexpr int kNarrowColumns = 42;

struct Options
{
    int columns = kWideColumns;
    bool openDrawer = false; // pulse the cash drawer after the cut
};

// Commands, as bytes.
QByteArray initialise();
QByteArray codePage1252();
QByteArray drawerPulse();
QByteArray feedAndCut();
// Code 128 (code set B) of the text with its digits under it, centred;
// nothing for a text code set B cannot hold.
QByteArray barcode128(const QString &text);
// A QR code of the bytes (model 2, error correction M), stored in the
// printer's symbol memory and printed centred, moduleDots dots a module
// (1 to 16); nothing for no bytes or more than a symbol holds.
QByteArray qrCode(const QByteArray &data, int moduleDots);
// The module size that prints a symbol of that many modules about 36 mm
// wide on a 203 dpi head: 3 to 8 dots.
int qrModuleDots(int modules);

// Realtime status request: the printer answers one byte when it is there.
QByteArray statusRequest();

// Text in Windows-1252, the code page the stream selects; what it lacks
// becomes '?', a few punctuation marks their plain forms.
QByteArray encodeText(const QString &text);
// Word-wrapped to the width; words longer than a line are cut.
QStringList wrapText(const QString &text, int width);

// True when any of the sale was paid in cash.
bool tookCash(const ReceiptData &receipt);

// The receipt as an ESC/POS stream: the same content as the printed one,
// laid out in the given columns, fed and cut.
QByteArray receipt(const ReceiptData &receipt, const Options &options);
// A short page that names the printer's width, for checking a connection.
QByteArray testPage(int columns);

} // namespace tendaro::escpos
