import QtQuick
import QtQuick.Templates as T
import Tendaro.Shell

// A check box with a label; the label may hold links.
T.CheckBox {
    id: control

    signal linkActivated(string link)

    implicitWidth: implicitIndicatorWidth + implicitContentWidth + leftPadding + rightPadding + spacing
    implicitHeight: Math.max(implicitIndicatorHeight, implicitContentHeight)
    spacing: Theme.space8
    padding: 0
    focusPolicy: Qt.StrongFocus
    Accessible.name: text.replace(/<[^>]*>/g, "")

    indicator: Rectangle {
        implicitWidth: 20
        implicitHeight: 20
        x: control.mirrored ? control.width - width : 0
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: 5
        color: control.checked ? Theme.primary : Theme.surface
        border.width: control.checked ? 0 : 1.5
        border.color: Theme.grey400

        Icon {
            anchors.centerIn: parent
            visible: control.checked
            name: "check"
            size: Theme.iconSizeSmall
            color: Theme.onPrimary
        }

        FocusRing {
            baseRadius: 5
            visible: control.visualFocus
        }
    }

    contentItem: Text {
        leftPadding: control.mirrored ? 0 : control.indicator.width + control.spacing
        rightPadding: control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        textFormat: Text.StyledText
        linkColor: Theme.primary
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySize
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        onLinkActivated: (link) => control.linkActivated(link)

        HoverHandler {
            cursorShape: parent.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }
}
