import QtQuick
import Tendaro.Shell

// A small turning arc: something is being done.
Item {
    id: root

    property int size: 20
    property color color: Theme.primary

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Animation
    Accessible.name: qsTr("Loading")

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const r = width / 2 - 2
            ctx.lineWidth = 2.5
            ctx.lineCap = "round"
            ctx.strokeStyle = Qt.rgba(root.color.r, root.color.g, root.color.b, 0.25)
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
            ctx.stroke()
            ctx.strokeStyle = root.color
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, 0, Math.PI * 0.6)
            ctx.stroke()
        }
        Connections {
            target: root
            function onColorChanged() { canvas.requestPaint() }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 800
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
