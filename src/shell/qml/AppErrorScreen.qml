import QtQuick
import Tendaro
import Tendaro.Shell

// A screen that could not be prepared for a reason without its own page.
Rectangle {
    objectName: "appError"
    color: Theme.background

    BodyText {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 48)
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("Application error: a client-side exception has occurred while loading (see the browser console for more information).")
    }
}
