import QtQuick
import Tendaro.Shell

// The one line that says what went wrong, in the error colour; nothing
// when there is nothing to say.
Row {
    id: root

    property string text: ""

    visible: text.length > 0
    spacing: Theme.space8
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Icon {
        name: "error_outline"
        size: Theme.iconSize
        color: Theme.error
    }
    BodyText {
        width: Math.min(implicitWidth, (root.parent ? root.parent.width : 600) - 26)
        text: root.text
        color: Theme.error
    }
}
