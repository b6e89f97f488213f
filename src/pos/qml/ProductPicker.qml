import Tendaro.Pos

// A product by name, SKU or barcode; the detail shows price, stock and SKU.
LookupPicker {
    kind: "product"
}
