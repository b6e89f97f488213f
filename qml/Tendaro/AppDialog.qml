import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro.Shell

// Our dialog: a card in the middle of the window over a dimmed backdrop, a
// title and an optional line under it, the body, and the buttons at the end.
T.Dialog {
    id: control

    property string subtitle: ""
    property alias buttons: buttonRow.data
    property int preferredWidth: 480
    default property alias body: bodyHolder.data

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    // Opening takes the keyboard: keys never reach what lies behind.
    focus: true
    // True while it fades out: no longer the one that holds the keyboard.
    property bool closing: false
    onAboutToShow: closing = false
    onAboutToHide: closing = true
    width: Math.min(preferredWidth, parent ? parent.width - 32 : preferredWidth)
    implicitHeight: Math.min(implicitHeaderHeight + implicitContentHeight + implicitFooterHeight + topPadding + bottomPadding,
                             parent ? parent.height - 48 : 600)
    padding: Theme.space24
    topPadding: Theme.space8

    enter: Transition {
        enabled: !Theme.reducedMotion
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.durationMedium; easing.type: Easing.OutCubic }
        NumberAnimation { property: "scale"; from: 0.97; to: 1; duration: Theme.durationMedium; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        enabled: !Theme.reducedMotion
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.durationShort }
    }

    background: Card {
        padding: 0
    }

    contentItem: Item {
        id: bodyHolder
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }

    // Popups do not take the window's mirroring by themselves: set it again
    // on the dialog's own item, which holds the header, body and footer.
    Binding {
        target: control.contentItem && control.contentItem.parent ? control.contentItem.parent.LayoutMirroring : null
        property: "enabled"
        value: Shell.locale.isRtl
    }
    Binding {
        target: control.contentItem && control.contentItem.parent ? control.contentItem.parent.LayoutMirroring : null
        property: "childrenInherit"
        value: true
    }

    header: ColumnLayout {
        spacing: 4
        Heading {
            text: control.title
            level: "section"
            font.pixelSize: 18
            Layout.fillWidth: true
            Layout.topMargin: Theme.space24
            Layout.leftMargin: Theme.space24
            Layout.rightMargin: Theme.space24
        }
        BodyText {
            visible: control.subtitle.length > 0
            text: control.subtitle
            color: Theme.textMuted
            Layout.fillWidth: true
            Layout.leftMargin: Theme.space24
            Layout.rightMargin: Theme.space24
        }
    }

    footer: Item {
        implicitHeight: buttonRow.children.length > 0 ? buttonRow.implicitHeight + Theme.space24 * 2 - Theme.space8 : 0
        Row {
            id: buttonRow
            anchors.right: parent.right
            anchors.rightMargin: Theme.space24
            anchors.top: parent.top
            anchors.topMargin: Theme.space8
            spacing: Theme.space8
        }
    }

    T.Overlay.modal: Rectangle {
        color: Theme.backdrop
        Behavior on opacity {
            enabled: !Theme.reducedMotion
            NumberAnimation { duration: Theme.durationShort }
        }
    }
}
