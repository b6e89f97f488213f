import QtQuick
import QtQuick.Templates as T
import Tendaro.Shell

// Our popup: a card that sizes from its content, the dimmed backdrop when
// modal, and the window's right-to-left mirroring, which popups do not take
// by themselves, set again on everything the popup shows.
T.Popup {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: Theme.space4

    background: Card {
        padding: 0
    }

    T.Overlay.modal: Rectangle {
        color: Theme.backdrop
        Behavior on opacity {
            enabled: !Theme.reducedMotion
            NumberAnimation { duration: Theme.durationShort }
        }
    }

    // The popup's own item holds the background, the content and any header.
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
}
