import QtQuick
import Tendaro.Shell

// A record's status as an outlined pill: its words capitalised, in the tone
// its rule gives.
Pill {
    id: root

    property alias status: rules.status
    // The rule's tone, for a screen that knows better only sometimes.
    readonly property int ruleTone: rules.tone

    variant: "outline"
    text: rules.text
    tone: rules.tone

    StatusBadgeState {
        id: rules
    }
}
