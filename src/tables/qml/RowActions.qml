pragma ComponentBehavior: Bound
import QtQuick
import Tendaro
import Tendaro.Shell

// The buttons of one table row, side by side: {id, label, tone} each, tone
// "default", "primary" or "error".
Row {
    id: root

    property var actions: []
    property string prefix: "action"

    signal triggered(string action)

    spacing: 6

    Repeater {
        model: root.actions
        delegate: AppButton {
            required property var modelData
            objectName: root.prefix + ":" + modelData.id
            text: modelData.label
            size: 28
            leftPadding: Theme.space8
            rightPadding: Theme.space8
            font.pixelSize: Theme.smallSize
            variant: modelData.tone === "error" ? "dangerOutline" : "outline"
            tint: modelData.tone === "error" ? Theme.error : modelData.tone === "primary" ? Theme.primary : Theme.textStrong
            onClicked: root.triggered(modelData.id)
        }
    }
}
