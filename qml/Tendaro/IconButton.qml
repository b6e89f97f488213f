import QtQuick
import QtQuick.Templates as T
import Tendaro.Shell

// A round button that shows only an icon; it names itself for screen readers.
T.AbstractButton {
    id: control

    property string iconName
    property string label
    property int size: Theme.controlHeight
    property color iconColor: Theme.textMuted

    implicitWidth: size
    implicitHeight: size
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Icon {
        name: control.iconName
        size: Math.round(control.size * 0.55)
        color: control.iconColor
    }

    background: Rectangle {
        radius: width / 2
        color: control.down ? Theme.divider : control.hovered ? Theme.hover : "transparent"
        opacity: control.enabled ? 1 : 0.5

        FocusRing {
            baseRadius: parent.radius
            visible: control.visualFocus
        }
    }

    ToolTipText {
        text: control.label
        visible: control.hovered && control.label.length > 0
    }
}
