import QtQuick
import QtQuick.Templates as T
import Tendaro.Shell

// An on/off switch with its label after it; Space or Return toggles it.
T.Switch {
    id: control

    implicitWidth: implicitIndicatorWidth + implicitContentWidth + leftPadding + rightPadding + (text.length > 0 ? spacing : 0)
    implicitHeight: Math.max(implicitIndicatorHeight, implicitContentHeight, Theme.controlHeight)
    spacing: Theme.space12
    padding: 0
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: text

    // toggle() alone says nothing; a view listens to toggled().
    Keys.onReturnPressed: { control.toggle(); control.toggled() }
    Keys.onEnterPressed: { control.toggle(); control.toggled() }

    indicator: Rectangle {
        id: track
        implicitWidth: 40
        implicitHeight: 24
        x: control.mirrored ? control.width - width - control.rightPadding : control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: !control.enabled ? Theme.surfaceMuted : control.checked ? Theme.primary : Theme.grey300
        opacity: control.enabled ? 1 : 0.6

        Rectangle {
            width: 18
            height: 18
            radius: 9
            y: 3
            // The knob sits at the "on" end when checked, mirrored in right-to-left.
            x: (control.checked !== control.mirrored) ? track.width - width - 3 : 3
            color: Theme.surface
            Behavior on x {
                enabled: !Theme.reducedMotion
                NumberAnimation { duration: Theme.durationShort; easing.type: Easing.OutCubic }
            }
        }

        Behavior on color {
            enabled: !Theme.reducedMotion
            ColorAnimation { duration: Theme.durationShort }
        }

        FocusRing {
            baseRadius: track.radius
            visible: control.visualFocus
        }
    }

    contentItem: Text {
        leftPadding: control.mirrored ? 0 : control.indicator.width + (control.text.length > 0 ? control.spacing : 0)
        rightPadding: control.mirrored ? control.indicator.width + (control.text.length > 0 ? control.spacing : 0) : 0
        text: control.text
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySize
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
    }
}
