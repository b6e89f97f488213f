#pragma once

namespace tendaro::service {
class ServiceCore;
}

namespace tendaro::service::mpesa {

// Tells the process's fake Daraja the numbers of the businesses that use it.
void startFake(ServiceCore &core);
// Gives the demo owner's shops that have an M-Pesa till or paybill number
// settings for the fake, once; returns how many it set.
int seedDemoSettings(ServiceCore &core);

} // namespace tendaro::service::mpesa
