import QtQuick
import QtQuick.Templates as T
import Tendaro.Shell

// A small square button of a table's footer: a page number (current: filled
// in the primary colour) or a page size (current: the primary's soft tint).
T.AbstractButton {
    id: control

    property bool current: false
    // "page" or "size".
    property string kind: "page"
    readonly property bool isSize: kind === "size"

    implicitWidth: Math.max(Theme.controlHeightTiny + (isSize ? 8 : 0), implicitContentWidth + Theme.space12)
    implicitHeight: Theme.controlHeightTiny
    focusPolicy: enabled ? Qt.StrongFocus : Qt.NoFocus
    hoverEnabled: true
    Accessible.role: isSize ? Accessible.RadioButton : Accessible.Button
    Accessible.name: text
    Accessible.checkable: isSize
    Accessible.checked: isSize && current
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Text {
        text: control.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.fontFamily
        font.pixelSize: Theme.smallSize
        font.weight: control.current ? Font.DemiBold : Font.Normal
        color: !control.current ? Theme.text : control.isSize ? Theme.primary : Theme.onPrimary
    }
    background: Rectangle {
        radius: Theme.radiusSmall
        color: control.current ? (control.isSize ? Theme.primarySoft : Theme.primary)
             : control.hovered && control.enabled ? Theme.hover : "transparent"
        border.width: control.isSize && !control.current ? 1 : 0
        border.color: Theme.border
        FocusRing {
            baseRadius: Theme.radiusSmall
            visible: control.visualFocus
        }
    }
}
