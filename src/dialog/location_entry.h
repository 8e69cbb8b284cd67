#pragma once

/// The latitude and longitude, in decimal degrees or in degrees, minutes
/// and seconds; loops on its own wrong answers.

#include "dialog/session.h"

namespace corvane {

void enterLatitudeLongitude(Session& session);

}  // namespace corvane
