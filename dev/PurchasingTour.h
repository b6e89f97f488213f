#pragma once

#include "ScreenTour.h"

namespace tendaro {

// The purchasing and team screens' dialogs and permission variants, for the screen tour.
QList<ScreenTour::Step> purchasingTourSteps();

} // namespace tendaro
