import QtQuick
import Tendaro.Shell

// A few choices side by side on one muted track, one of them chosen: the
// options are {label, value}; a click asks for its value through activated.
Rectangle {
    id: root

    property var options: []
    property var current
    // "filled" (the primary colour) or "raised" (the surface, lifted off the track).
    property string chipVariant: "filled"
    property int size: Theme.controlHeight
    property string prefix: "option"
    readonly property alias count: segments.count

    signal activated(var value)

    function segmentAt(index) { return segments.itemAt(index) }

    implicitWidth: row.implicitWidth + Theme.space8
    implicitHeight: size
    radius: Theme.radiusControl
    color: Theme.surfaceMuted
    border.width: chipVariant === "filled" ? 1 : 0
    border.color: Theme.border
    Accessible.role: Accessible.Grouping

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 2
        Repeater {
            id: segments
            model: root.options
            delegate: ChoiceChip {
                required property var modelData
                objectName: root.prefix + ":" + modelData.value // qmllint disable unqualified
                text: modelData.label
                chosen: root.current === modelData.value // qmllint disable unqualified
                variant: root.chipVariant // qmllint disable unqualified
                outlined: false
                size: root.size - Theme.space8 // qmllint disable unqualified
                radius: Theme.radiusSmall
                leftPadding: Theme.space12
                rightPadding: Theme.space12
                onClicked: root.activated(modelData.value) // qmllint disable unqualified
            }
        }
    }
}
