import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// The customer of the sale: the shared customer picker when the build has
// one, else a walk-in sale.
ColumnLayout {
    id: root

    required property TillModel till

    spacing: 6

    Loader {
        id: picker
        objectName: "tillCustomerPicker"
        readonly property url pickerUrl: Shell.viewUrl("CustomerPicker")
        active: pickerUrl.toString().length > 0
        source: pickerUrl
        Layout.fillWidth: true
        onLoaded: {
            item.label = "Customer"
            item.placeholder = "Walk-in customer · type a name or phone"
            item.icon = "person"
            item.picked.connect((chosen) => { root.till.customer = chosen })
        }
    }

    Text {
        visible: !picker.active
        text: "Customer"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.labelSize
        font.weight: Font.Medium
        color: Theme.textStrong
        horizontalAlignment: Text.AlignLeft
        Layout.fillWidth: true
    }
    AppTextField {
        visible: !picker.active
        enabled: false
        leadingIcon: "person"
        placeholderText: "Walk-in customer"
        Layout.fillWidth: true
    }
}
