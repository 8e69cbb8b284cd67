#pragma once

/// The records that describe a point and the models, shared by the
/// data-entered summary, the model list and the results report. Each
/// record begins with its carriage-control blank; `degreeMark` is the
/// console's or the output file's.

#include <string_view>

#include "field/point_of_interest.h"
#include "modelfile/catalogue.h"
#include "report/text_line.h"

namespace corvane::report {

TextLine modelLine(std::string_view name);
/// The decimal date line or the calendar date line, as the date was typed.
TextLine dateLine(const field::PointOfInterest& point);
TextLine elevationLine(const field::PointOfInterest& point);
/// The decimal or the degrees-minutes-seconds latitude line, as typed.
TextLine latitudeLine(const field::PointOfInterest& point, std::string_view degreeMark);
TextLine longitudeLine(const field::PointOfInterest& point, std::string_view degreeMark);

/// The four lines that repeat the point, the same in the data-entered
/// summary and in the report, so that they are laid out once a point.
struct PointLines {
  TextLine date, elevation, latitude, longitude;
};
PointLines pointLines(const field::PointOfInterest& point, std::string_view degreeMark);
/// " " followed by 72 hyphens.
constexpr std::string_view ruleLine =
    " ------------------------------------------------------------------------";

constexpr std::string_view modelTableHead = " Model     Applicable years       Altitude";
TextLine modelTableRow(int rowNumber, const modelfile::ModelEntry& entry);

}  // namespace corvane::report
