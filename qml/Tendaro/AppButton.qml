import QtQuick
import QtQuick.Templates as T
import Tendaro.Shell

// Our button: "primary" (filled), "outline", "ghost", "danger" (filled) or
// "dangerOutline"; an optional leading icon and a busy spinner.
T.Button {
    id: control

    property string variant: "primary"
    property string iconName: ""
    property bool busy: false
    property int size: Theme.controlHeight
    property color tint: variant === "danger" || variant === "dangerOutline" ? Theme.error : Theme.primary

    readonly property bool filled: variant === "primary" || variant === "danger"

    implicitHeight: size
    implicitWidth: Math.max(size, implicitContentWidth + leftPadding + rightPadding)
    leftPadding: text.length > 0 ? Theme.space16 : 0
    rightPadding: leftPadding
    spacing: Theme.space8
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize
    font.weight: Font.DemiBold
    Accessible.name: text

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row
            anchors.centerIn: parent
            spacing: control.spacing
            Spinner {
                visible: control.busy
                size: 16
                color: control.filled ? Theme.onPrimary : control.tint
                anchors.verticalCenter: parent.verticalCenter
            }
            Icon {
                visible: control.iconName.length > 0 && !control.busy
                name: control.iconName
                size: Theme.iconSize
                color: label.color
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: label
                visible: control.text.length > 0
                text: control.text
                font: control.font
                color: control.filled ? Theme.onPrimary : (control.variant === "ghost" && control.tint === Theme.primary ? Theme.textStrong : control.tint)
                elide: Text.ElideRight
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    background: Rectangle {
        radius: Theme.radiusControl
        opacity: control.enabled ? 1 : 0.5
        color: {
            if (control.filled)
                return control.down ? Theme.pressed(control.tint) : control.hovered ? Theme.hovered(control.tint) : control.tint
            if (control.down)
                return Theme.alpha(control.tint, 0.16)
            if (control.hovered)
                return control.variant === "ghost" ? Theme.hover : Theme.alpha(control.tint, 0.08)
            return "transparent"
        }
        border.width: control.variant === "outline" || control.variant === "dangerOutline" ? 1 : 0
        border.color: control.variant === "outline" ? Theme.border : control.tint

        Behavior on color {
            enabled: !Theme.reducedMotion
            ColorAnimation { duration: Theme.durationShort }
        }

        FocusRing {
            visible: control.visualFocus
        }
    }
}
