import QtQuick
import QtQuick.Templates as T
import Tendaro.Shell

// A text link that goes somewhere inside the application.
T.AbstractButton {
    id: control

    property color color: Theme.primary
    property int pixelSize: Theme.bodySize
    property bool strong: true

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Link
    Accessible.name: text
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Text {
        id: label
        text: control.text
        color: control.color
        font.family: Theme.fontFamily
        font.pixelSize: control.pixelSize
        font.weight: control.strong ? Font.DemiBold : Font.Normal
        font.underline: control.hovered
    }

    background: Item {
        FocusRing {
            baseRadius: 4
            visible: control.visualFocus
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
