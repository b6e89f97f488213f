#pragma once

#include <QString>
#include <QStringView>

namespace tendaro::ean13 {

// EAN-13, the barcode on most shop goods and on the labels the shop prints
// for its own products.

// The check digit of twelve digits, or -1 when they are not twelve digits.
int checkDigit(QStringView twelveDigits);
// Thirteen digits whose last is the check digit of the others.
bool isValid(QStringView code);
// The twelve digits with their check digit after them; empty when they are
// not twelve digits.
QString withCheckDigit(QStringView twelveDigits);
// The 95 modules left to right, '1' a bar and '0' a space: the start guard,
// six digits in the L and G sets the first digit chooses, the centre guard,
// six digits in the R set and the end guard. Empty when the code is not valid.
QString modules(QStringView code);
// Whether the module at that place (0 to 94) belongs to a guard, which
// stands longer than the digits' bars.
bool isGuardModule(int index);

} // namespace tendaro::ean13
