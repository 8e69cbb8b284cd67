#pragma once

/// The records that describe a point and the models, shared by the
/// data-entered summary, the model list and the results report. Each
/// record begins with its carriage-control blank; `degreeMark` is the
/// console's or the output file's.

#include <string>
#include <string_view>

#include "field/point_of_interest.h"
#include "modelfile/catalogue.h"

namespace corvane {

std::string modelLine(std::string_view name);
/// The decimal date line or the calendar date line, as the date was typed.
std::string dateLine(const PointOfInterest& point);
std::string elevationLine(const PointOfInterest& point);
/// The decimal or the degrees-minutes-seconds latitude line, as typed.
std::string latitudeLine(const PointOfInterest& point, std::string_view degreeMark);
std::string longitudeLine(const PointOfInterest& point, std::string_view degreeMark);
/// " " followed by 72 hyphens.
std::string ruleLine();

std::string modelTableHead();
std::string modelTableRow(int rowNumber, const ModelEntry& entry);

}  // namespace corvane
