#include "SaveDialog.h"

namespace tendaro {

namespace {

SaveDialog *s_instance = nullptr;

} // namespace

SaveDialog::~SaveDialog()
{
    if (s_instance == this)
        s_instance = nullptr;
}

SaveDialog *SaveDialog::instance() { return s_instance; }

void SaveDialog::setInstance(SaveDialog *dialog) { s_instance = dialog; }

} // namespace tendaro
