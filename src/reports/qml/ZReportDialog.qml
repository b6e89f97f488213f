pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Reports

// An X or Z report as it prints, on an 80 mm strip: the day so far, the
// figures before the day is closed, or an issued Z with its print and PDF.
FormModal {
    id: dialog

    required property ZReportsModel reports

    objectName: "zReportDialog"
    title: reports.previewTitle
    description: reports.previewSubtitle
    preferredWidth: 520
    show: reports.previewOpen
    busy: reports.working
    submitDisabled: !reports.canSubmit
    submitLabel: reports.submitText
    busyLabel: reports.busyText
    cancelLabel: qsTr("Close")
    onCloseRequested: reports.closePreview()
    onSubmitRequested: reports.submit()
    // The keyboard goes to the paper: Enter prints (or issues), the arrows scroll.
    onOpened: Qt.callLater(() => scroller.forceActiveFocus())

    ColumnLayout {
        spacing: Theme.space12
        Layout.fillWidth: true
        Layout.preferredWidth: dialog.preferredWidth

        Rectangle {
            objectName: "zReportPaper"
            // Kept visible while the figures come, so that it holds the keyboard.
            readonly property bool filled: dialog.reports.previewLines.length > 0
            opacity: filled ? 1 : 0
            onFilledChanged: if (filled && dialog.opened) scroller.forceActiveFocus()
            color: "white"
            border.width: 1
            border.color: Theme.border
            radius: Theme.radiusControl
            implicitHeight: filled ? Math.min(paper.implicitHeight + Theme.space16 * 2, 420) : 1
            Layout.fillWidth: true
            // Paper reads left to right in every language, as it prints.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true

            Flickable {
                id: scroller
                anchors.fill: parent
                anchors.margins: Theme.space16
                contentHeight: paper.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                activeFocusOnTab: true
                // The one item of the dialog's scope that takes the keyboard when it opens.
                focus: true
                Accessible.role: Accessible.Document
                Accessible.name: dialog.reports.previewTitle
                readonly property real room: Math.max(0, contentHeight - height)
                Keys.onDownPressed: contentY = Math.min(room, contentY + 48)
                Keys.onUpPressed: contentY = Math.max(0, contentY - 48)
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_PageDown)
                        contentY = Math.min(room, contentY + height)
                    else if (event.key === Qt.Key_PageUp)
                        contentY = Math.max(0, contentY - height)
                    else
                        return
                    event.accepted = true
                }

                Column {
                    id: paper
                    width: scroller.width
                    spacing: 2
                    Repeater {
                        model: dialog.reports.previewLines
                        delegate: Item {
                            id: line
                            required property var modelData
                            width: paper.width
                            implicitHeight: modelData.kind === "rule" ? 9 : Math.max(label.implicitHeight, amount.implicitHeight)

                            Rectangle {
                                visible: line.modelData.kind === "rule"
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width
                                height: 1
                                color: "#9e9e9e"
                            }
                            Text {
                                id: label
                                visible: line.modelData.kind !== "rule"
                                text: line.modelData.text
                                anchors.left: parent.left
                                anchors.leftMargin: line.modelData.indent ? Theme.space12 : 0
                                anchors.right: line.modelData.kind === "row" ? amount.left : parent.right
                                anchors.rightMargin: line.modelData.kind === "row" ? Theme.space8 : 0
                                horizontalAlignment: line.modelData.kind === "centred" ? Text.AlignHCenter : Text.AlignLeft
                                wrapMode: Text.Wrap
                                font.family: "DejaVu Sans Mono"
                                font.pixelSize: line.modelData.big ? 15 : 12
                                font.bold: line.modelData.bold
                                color: "black"
                            }
                            Text {
                                id: amount
                                visible: line.modelData.kind === "row"
                                text: line.modelData.amount
                                anchors.right: parent.right
                                font.family: "DejaVu Sans Mono"
                                font.pixelSize: 12
                                font.bold: line.modelData.bold
                                color: "black"
                            }
                        }
                    }
                }
            }
        }

        Spinner {
            visible: dialog.reports.working && dialog.reports.previewLines.length === 0
            Layout.alignment: Qt.AlignHCenter
        }

        AppButton {
            objectName: "zReportPdfButton"
            visible: dialog.reports.canSavePdf
            variant: "outline"
            iconName: "picture_as_pdf"
            text: qsTr("Save as PDF")
            Layout.alignment: Qt.AlignHCenter
            onClicked: dialog.reports.savePdf()
        }

        BodyText {
            objectName: "zReportNotice"
            visible: text.length > 0
            text: dialog.reports.previewNotice
            color: Theme.success
            Layout.fillWidth: true
        }

        ScreenError {
            objectName: "zReportError"
            text: dialog.reports.previewError
            Layout.fillWidth: true
        }
    }
}
