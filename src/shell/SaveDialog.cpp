/*
 * Holds the current dialog without owning it; a destroyed dialog clears the pointer only if it is
 * still the registered one.
 */
#include "SaveDialog.h"

namespace tendaro {

namespace {

SaveDialog *s_saveDialog = nullptr;

} // namespace

SaveDialog::~SaveDialog()
{
    if (s_saveDialog == this)
        s_saveDialog = nullptr;
}

SaveDialog *SaveDialog::instance() { return s_saveDialog; }

void SaveDialog::setInstance(SaveDialog *dialog) { s_saveDialog = dialog; }

} // namespace tendaro
