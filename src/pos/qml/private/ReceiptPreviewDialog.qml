import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// A saved sale's receipt as it prints, on its paper, with its reprint and
// its PDF.
AppDialog {
    id: dialog

    required property ReceiptPreview preview
    // The sale may be voided from here: "Void sale" asks for it.
    property bool voidOffered: false
    signal voidRequested()

    objectName: "receiptPreviewDialog"
    title: dialog.preview.title
    subtitle: qsTr("Prints again as a copy")
    preferredWidth: 520
    // Opened and closed by the preview, so a second sale opens it again.
    readonly property bool shown: dialog.preview.open
    onShownChanged: shown ? open() : close()
    onClosed: dialog.preview.close()

    ColumnLayout {
        width: dialog.availableWidth
        spacing: Theme.space12

        EtimsChip {
            objectName: "receiptPreviewKra"
            look: dialog.preview.kra
            Layout.fillWidth: true
        }

        Rectangle {
            color: Theme.surfaceMuted
            radius: Theme.radiusControl
            Layout.fillWidth: true
            implicitHeight: Math.min(paper.implicitHeight + Theme.space16 * 2,
                                     Math.max(240, (dialog.parent ? dialog.parent.height : 720) - 300))

            Flickable {
                id: scroller
                objectName: "receiptPreviewScroller"
                anchors.fill: parent
                anchors.margins: Theme.space16
                clip: true
                contentWidth: width
                contentHeight: paper.height
                boundsBehavior: Flickable.StopAtBounds

                ReceiptPaper {
                    id: paper
                    objectName: "receiptPaper"
                    preview: dialog.preview
                    // Never wider than on paper, so it reads as a receipt.
                    width: Math.min(scroller.width, implicitWidth * 1.25)
                    height: implicitHeight
                    anchors.horizontalCenter: parent.horizontalCenter
                    Accessible.role: Accessible.StaticText
                    Accessible.name: dialog.preview.plainText
                }
            }
        }

        SmallText {
            objectName: "receiptPreviewMessage"
            visible: text.length > 0
            text: dialog.preview.printing.printProblem.length > 0 ? dialog.preview.printing.printProblem
                                                                  : dialog.preview.saveMessage
            color: dialog.preview.printing.printProblem.length > 0 || dialog.preview.saveFailed ? Theme.error : Theme.success
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    buttons: [
        AppButton {
            objectName: "receiptPreviewClose"
            variant: "ghost"
            text: qsTr("Close")
            onClicked: dialog.close()
        },
        AppButton {
            objectName: "receiptPreviewVoid"
            variant: "outline"
            iconName: "block"
            visible: dialog.voidOffered
            text: qsTr("Void sale")
            onClicked: dialog.voidRequested()
        },
        AppButton {
            objectName: "receiptPreviewReturn"
            variant: "outline"
            iconName: "undo"
            visible: dialog.preview.returnKey.length > 0
            text: qsTr("Return goods")
            onClicked: {
                const key = dialog.preview.returnKey
                dialog.close()
                Shell.router.navigate("/pos/returns?sale=" + encodeURIComponent(key))
            }
        },
        AppButton {
            objectName: "receiptPreviewPdf"
            variant: "outline"
            iconName: "picture_as_pdf"
            text: qsTr("Save PDF")
            onClicked: dialog.preview.savePdf()
        },
        AppButton {
            objectName: "receiptPreviewReprint"
            iconName: "print"
            text: qsTr("Reprint")
            focus: true
            onClicked: dialog.preview.reprint()
        }
    ]
}
