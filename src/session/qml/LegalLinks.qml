import QtQuick
import Tendaro
import Tendaro.Shell

// "Terms · Privacy" at the foot of a screen.
Row {
    spacing: Theme.space8

    LinkButton {
        text: qsTr("Terms")
        strong: false
        color: Theme.textMuted
        pixelSize: Theme.smallSize
        onClicked: Shell.router.navigate("/legal/terms")
    }
    SmallText {
        text: "·"
    }
    LinkButton {
        text: qsTr("Privacy")
        strong: false
        color: Theme.textMuted
        pixelSize: Theme.smallSize
        onClicked: Shell.router.navigate("/legal/privacy")
    }
}
