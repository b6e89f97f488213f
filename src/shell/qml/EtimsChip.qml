import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell

// Where KRA's invoice of a sale or credit note stands, as its model words it
// ({text, brief, detail, tone}): a pill in the state's tone and, when KRA
// refused it, KRA's reason beside it. Nothing when there is no state.
RowLayout {
    id: root

    property var look: ({})
    property bool showDetail: true
    // One word, for a narrow column under a "KRA" heading.
    property bool brief: false
    readonly property string text: !root.look ? "" : root.brief && root.look.brief ? root.look.brief
                                                    : root.look.text ? root.look.text : ""
    readonly property string detail: root.look && root.look.detail ? root.look.detail : ""

    visible: text.length > 0
    spacing: Theme.space8

    Pill {
        objectName: "kraState"
        text: root.text
        tone: root.look && root.look.tone !== undefined ? root.look.tone : Tone.Plain
        variant: "outline"
    }
    SmallText {
        objectName: "kraReason"
        visible: root.showDetail && text.length > 0
        text: root.detail
        color: Theme.error
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
        Layout.fillWidth: true
    }
}
