#pragma once

/// The latitude and longitude, in decimal degrees or in degrees, minutes
/// and seconds; loops on its own wrong answers.

#include <string_view>

#include "dialog/session.h"

namespace corvane::dialog {

void enterLatitudeLongitude(Session& session);

/// The latitude and longitude ranges with the console's degree mark, for
/// session.texts.
console::ShownLines rangeNoticeLines(std::string_view degreeMark);

}  // namespace corvane::dialog
