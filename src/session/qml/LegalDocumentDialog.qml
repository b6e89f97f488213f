import QtQuick
import Tendaro.Session
import Tendaro

// A legal document in a dialog; its links open outside the application.
AppDialog {
    id: root

    property var document: ({})

    function show(doc) {
        document = doc
        open()
        flick.contentY = 0
    }

    objectName: "legalDocumentDialog"
    title: document.title || document.label || ""
    subtitle: document.versionLine || ""
    preferredWidth: 720
    height: parent ? parent.height - 64 : 600

    LegalModel {
        id: links
    }

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        contentHeight: view.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        MarkdownView {
            id: view
            width: flick.width
            blocks: root.document.blocks || []
            onLinkActivated: (link) => {
                const action = links.dialogLinkAction(link)
                if (action.action !== LegalModel.NoLink)
                    Qt.openUrlExternally(action.target)
            }
        }
    }

    buttons: [
        AppButton {
            text: qsTr("Close")
            variant: "outline"
            onClicked: root.close()
        },
        AppButton {
            objectName: "legalDialogDone"
            text: qsTr("Done")
            onClicked: root.close()
        }
    ]
}
