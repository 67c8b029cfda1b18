#include "TimerService.h"

#include <utility>

namespace {
TimerService *installed = nullptr;
}

TimerService &TimerService::current()
{
    return installed ? *installed : systemTimerService();
}

TimerService *TimerService::install(TimerService *service)
{
    return std::exchange(installed, service);
}
