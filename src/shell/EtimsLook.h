#pragma once

#include "Tone.h"
#include "records/EtimsStatus.h"

#include <QString>
#include <QVariantMap>

namespace tendaro {

// How a screen shows where KRA's invoice of a sale or credit note stands:
// one calm line ("Signed by KRA"), its tone, and KRA's reason when it
// refused. Nothing at all for an empty status (eTIMS off, a peer that knows
// none, not synced yet).
struct EtimsLook
{
    QString text;
    QString brief; // the same in one word, under a "KRA" heading
    QString detail; // KRA's words of a refusal
    Tone::Value tone = Tone::Plain;

    bool shown() const { return !text.isEmpty(); }
    // {text, brief, detail, tone}, for a view.
    QVariantMap toMap() const;
    bool operator==(const EtimsLook &) const = default;
};

EtimsLook etimsLook(const EtimsStatus &status);
// From the "etims" object of a record as a view holds it (a map or JSON).
EtimsLook etimsLook(const QVariant &etims);

} // namespace tendaro
