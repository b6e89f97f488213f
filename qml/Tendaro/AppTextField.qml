import QtQuick
import QtQuick.Templates as T
import Tendaro.Shell

// Our text field: an optional leading adornment (a word such as "KES" or an
// icon), a clear button, a reveal button for passwords, and the error state.
T.TextField {
    id: control

    property string prefixText: ""
    property string leadingIcon: ""
    property bool clearable: false
    property bool revealable: false
    property bool hasError: false
    property bool revealed: false
    property int size: Theme.controlHeight
    // The whole window mirrors in right-to-left languages; the hand-set
    // paddings follow.
    readonly property bool mirrored: Shell.locale.isRtl

    readonly property real leadWidth: prefixText.length > 0 ? prefixLabel.implicitWidth + Theme.space12 + Theme.space8
                                     : leadingIcon.length > 0 ? 20 + Theme.space12 + Theme.space8 : Theme.space12
    readonly property real trailWidth: (clearButton.visible ? clearButton.width : 0) + (revealButton.visible ? revealButton.width : 0)
                                      + Theme.space12 - (clearButton.visible || revealButton.visible ? 8 : 0)

    signal cleared()

    implicitWidth: 240
    implicitHeight: size
    leftPadding: mirrored ? trailWidth : leadWidth
    rightPadding: mirrored ? leadWidth : trailWidth
    verticalAlignment: TextInput.AlignVCenter
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize
    color: Theme.textStrong
    selectionColor: Theme.alpha(Theme.primary, 0.3)
    selectedTextColor: Theme.textStrong
    placeholderTextColor: Theme.textMuted
    echoMode: revealable && !revealed ? TextInput.Password : TextInput.Normal
    selectByMouse: true
    Accessible.name: placeholderText

    Text {
        id: placeholder
        x: control.leftPadding
        width: control.width - control.leftPadding - control.rightPadding
        height: control.height
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: control.mirrored ? Text.AlignRight : Text.AlignLeft
        elide: Text.ElideRight
        visible: control.length === 0 && control.preeditText.length === 0
        Accessible.ignored: true
    }

    Text {
        id: prefixLabel
        visible: control.prefixText.length > 0
        text: control.prefixText
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySize
        font.weight: Font.Medium
        color: Theme.textMuted
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.leftMargin: Theme.space12
        Accessible.ignored: true
    }

    Icon {
        visible: control.leadingIcon.length > 0 && control.prefixText.length === 0
        name: control.leadingIcon
        color: Theme.textMuted
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.leftMargin: Theme.space12
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter

        IconButton {
            id: clearButton
            visible: control.clearable && control.length > 0 && !control.readOnly
            iconName: "close"
            label: qsTr("Clear")
            size: 32
            activeFocusOnTab: false
            onClicked: {
                control.clear()
                control.forceActiveFocus()
                control.cleared()
            }
        }
        IconButton {
            id: revealButton
            visible: control.revealable
            iconName: control.revealed ? "visibility_off" : "visibility"
            label: control.revealed ? qsTr("Hide password") : qsTr("Show password")
            size: 32
            activeFocusOnTab: false
            onClicked: control.revealed = !control.revealed
        }
    }

    background: Rectangle {
        radius: Theme.radiusControl
        color: control.enabled ? Theme.surface : Theme.surfaceMuted
        border.width: control.activeFocus || control.hasError ? 2 : 1
        border.color: control.hasError ? Theme.error : control.activeFocus ? Theme.primary : Theme.border
    }
}
