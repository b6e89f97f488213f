import QtQuick
import QtQuick.Templates as T
import Tendaro.Shell

// A note of two lines, styled as our text fields.
T.TextArea {
    id: control

    implicitWidth: 240
    implicitHeight: Math.max(64, contentHeight + topPadding + bottomPadding)
    padding: Theme.space12
    wrapMode: TextEdit.Wrap
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize
    color: Theme.textStrong
    selectionColor: Theme.alpha(Theme.primary, 0.3)
    selectedTextColor: Theme.textStrong
    placeholderTextColor: Theme.textMuted
    selectByMouse: true
    horizontalAlignment: Text.AlignLeft
    Accessible.name: placeholderText

    // A note holds no tab characters: Tab and Shift+Tab move on, as from any field.
    Keys.onTabPressed: control.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onBacktabPressed: control.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

    Text {
        x: control.leftPadding
        y: control.topPadding
        width: control.width - control.leftPadding - control.rightPadding
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        horizontalAlignment: Shell.locale.isRtl ? Text.AlignRight : Text.AlignLeft
        elide: Text.ElideRight
        visible: control.length === 0 && control.preeditText.length === 0
        Accessible.ignored: true
    }

    background: Rectangle {
        radius: Theme.radiusControl
        color: control.enabled ? Theme.surface : Theme.surfaceMuted
        border.width: control.activeFocus ? 2 : 1
        border.color: control.activeFocus ? Theme.primary : Theme.border
    }
}
