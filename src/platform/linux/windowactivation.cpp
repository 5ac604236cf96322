#include "platform/windowactivation.h"

void WindowActivation::allowFromBackground() { }

bool WindowActivation::needsStayOnTopMoment()
{
    return false;
}
