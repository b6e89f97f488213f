import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro.Shell

// A yes/no question with its busy, success and error states: a picture,
// the title and the description centred, then the buttons. The owner shows
// it with `show` and answers okRequested (onOk) and closeRequested (onClose);
// `messages` replaces the texts of a state.
AppDialog {
    id: root

    property bool show: false
    property alias state: rules.state
    property alias messages: rules.messages
    property alias confirmLoading: rules.confirmLoading

    signal okRequested()
    signal closeRequested()

    objectName: "confirmModal"
    preferredWidth: 448
    closePolicy: rules.dismissible ? T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside : T.Popup.NoAutoClose
    topPadding: Theme.space24

    onShowChanged: show ? open() : close()
    Component.onCompleted: if (show) open()
    onOpened: if (actionButton.visible) actionButton.forceActiveFocus(Qt.TabFocusReason)
    onClosed: if (show) rules.dismiss()

    ConfirmModalState {
        id: rules
        onOkRequested: root.okRequested()
        onCloseRequested: root.closeRequested()
    }

    readonly property int picture: rules.picture
    onPictureChanged: if (picture === Tone.Success) tick.restart()

    header: Item {}

    ColumnLayout {
        objectName: "confirmModalBody"
        width: root.availableWidth
        spacing: Theme.space12

        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 72
            implicitHeight: 72

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Theme.alpha(Theme.toneColors[rules.picture], 0.12)
            }
            Icon {
                visible: rules.picture !== Tone.Success
                anchors.centerIn: parent
                name: Theme.toneIcon(rules.picture)
                size: 40
                color: Theme.toneColors[rules.picture]
            }
            // The check mark draws itself: the circle first, then the tick.
            Canvas {
                id: check
                property real progress: 1
                visible: rules.picture === Tone.Success
                anchors.fill: parent
                anchors.margins: 14
                onProgressChanged: requestPaint()
                onVisibleChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.lineWidth = 3
                    ctx.lineCap = "round"
                    ctx.lineJoin = "round"
                    ctx.strokeStyle = Theme.success
                    const r = width / 2 - 2
                    const circle = Math.min(progress / 0.6, 1)
                    ctx.beginPath()
                    ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + circle * 2 * Math.PI)
                    ctx.stroke()
                    if (progress > 0.6) {
                        const t = (progress - 0.6) / 0.4
                        const a = Qt.point(width * 0.3, height * 0.52)
                        const b = Qt.point(width * 0.45, height * 0.66)
                        const c = Qt.point(width * 0.72, height * 0.38)
                        ctx.beginPath()
                        ctx.moveTo(a.x, a.y)
                        if (t < 0.4) {
                            ctx.lineTo(a.x + (b.x - a.x) * t / 0.4, a.y + (b.y - a.y) * t / 0.4)
                        } else {
                            ctx.lineTo(b.x, b.y)
                            const u = (t - 0.4) / 0.6
                            ctx.lineTo(b.x + (c.x - b.x) * u, b.y + (c.y - b.y) * u)
                        }
                        ctx.stroke()
                    }
                }
                NumberAnimation {
                    id: tick
                    target: check
                    property: "progress"
                    running: false
                    from: 0
                    to: 1
                    duration: Theme.reducedMotion ? 0 : 700
                    easing.type: Easing.OutCubic
                }
            }
        }

        Heading {
            objectName: "confirmModalTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 18
            text: rules.title
        }
        BodyText {
            objectName: "confirmModalDescription"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            color: Theme.textMuted
            text: rules.description
        }
    }

    footer: Item {
        implicitHeight: buttonRow.implicitHeight + Theme.space24 + Theme.space16

        Row {
            id: buttonRow
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: Theme.space8
            spacing: Theme.space8

            AppButton {
                objectName: "confirmModalCancel"
                visible: rules.showCancel
                variant: "outline"
                text: qsTr("Cancel")
                onClicked: rules.cancel()
            }
            AppButton {
                id: actionButton
                objectName: "confirmModalAction"
                text: rules.actionText
                busy: rules.confirmLoading
                variant: rules.actionTone === Tone.Error ? "danger" : "primary"
                tint: Theme.actionColors[rules.actionTone]
                onClicked: rules.act()
            }
        }
    }
}
