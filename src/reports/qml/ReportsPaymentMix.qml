pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell

// How customers paid: the collected amount split by method in one bar, the
// three methods with their shares, and what is still unpaid on credit.
ReportsCard {
    id: root

    required property var payments

    objectName: "paymentsSection"
    title: qsTr("How customers paid")
    readonly property bool hasPayments: payments.hasPayments === true

    caption: hasPayments ? payments.caption : ""

    BodyText {
        objectName: "paymentsEmpty"
        visible: !root.hasPayments
        text: qsTr("No payments in this range.")
        color: Theme.textMuted
        Layout.fillWidth: true
    }

    Item {
        id: split
        objectName: "paymentSplit"
        visible: root.hasPayments
        Layout.fillWidth: true
        implicitHeight: 12
        Accessible.role: Accessible.Graphic
        Accessible.name: root.payments.spoken || ""

        Row {
            id: segments
            readonly property var parts: root.payments.segments || []
            anchors.fill: parent
            spacing: 2

            Repeater {
                model: segments.parts
                delegate: Rectangle {
                    id: segment
                    required property var modelData
                    required property int index
                    width: Math.max(0, modelData.fraction * (split.width - segments.spacing * (segments.parts.length - 1)))
                    height: 12
                    radius: 6
                    color: Theme.paymentColors[modelData.method]

                    // Only the ends of the whole bar are round.
                    Rectangle {
                        visible: segment.index > 0
                        anchors.left: parent.left
                        width: Math.min(parent.width, 6)
                        height: parent.height
                        color: parent.color
                    }
                    Rectangle {
                        visible: segment.index < segments.parts.length - 1
                        anchors.right: parent.right
                        width: Math.min(parent.width, 6)
                        height: parent.height
                        color: parent.color
                    }
                }
            }
        }
    }

    Repeater {
        model: root.hasPayments ? root.payments.methods : []
        delegate: RowLayout {
            id: method
            required property var modelData
            objectName: "method:" + modelData.key
            spacing: Theme.space12
            Layout.fillWidth: true

            Rectangle {
                implicitWidth: 10
                implicitHeight: 10
                radius: 3
                color: Theme.paymentColors[method.modelData.method]
            }
            BodyText {
                text: method.modelData.label
                color: Theme.textStrong
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            ReportsFigure {
                text: method.modelData.share
                color: Theme.textMuted
                Layout.preferredWidth: 48
                Layout.alignment: Qt.AlignVCenter
            }
            ReportsFigure {
                text: method.modelData.amount
                weight: Font.Medium
                Layout.alignment: Qt.AlignVCenter
            }
        }
    }

    Rectangle {
        objectName: "creditLine"
        visible: root.hasPayments && (root.payments.creditAmount || "").length > 0
        Layout.fillWidth: true
        Layout.topMargin: Theme.space4
        implicitHeight: creditText.implicitHeight + Theme.space16
        radius: Theme.radiusControl
        color: Theme.toneWashes[Tone.Warning]

        BodyText {
            id: creditText
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: Theme.space12
            anchors.rightMargin: Theme.space12
            textFormat: Text.StyledText
            text: "<b>" + (root.payments.creditAmount || "") + "</b>" + (root.payments.creditRest || "")
            color: Theme.text
        }
    }
}
