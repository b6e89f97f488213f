#pragma once

#include <QList>
#include <QString>

namespace tendaro::code128 {

// Code 128, code set B: what a receipt number prints as, for the scanner at
// the returns screen to read it back.

// The symbols' values: start B, one per character, the check symbol and the
// stop; empty when the text has a character code set B cannot hold.
QList<int> symbols(const QString &text);
// One symbol's bars and spaces, 11 modules (the stop 13); empty out of range.
QString symbolModules(int value);
// The bars and spaces left to right, a module each: '1' a bar, '0' a space;
// empty when the text cannot be encoded.
QString modules(const QString &text);

} // namespace tendaro::code128
