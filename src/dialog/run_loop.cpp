/*
 * Drives a whole run with nested loops: one pass of the outer loop for each model data file, one
 * of the inner loop for each point. Within a point, the dialogs fill the shared Session,
 * chooseModel sets the row, computePoint fills session.result, and reportResults shows it. A
 * refused elevation or date goes back to the dialogs that can correct it, then through the summary
 * and the model choice again. Quitting returns normally through run, while a RunEnd exception ends
 * the run from any depth with its own status.
 */
#include "dialog/run_loop.h"

#include "console/run_end.h"
#include "dialog/data_entered.h"
#include "dialog/date_entry.h"
#include "dialog/elevation_entry.h"
#include "dialog/location_entry.h"
#include "dialog/model_choice.h"
#include "dialog/model_file_prompt.h"
#include "dialog/output_file_option.h"
#include "field/point_computation.h"
#include "report/results_report.h"
#include "report/welcome.h"

namespace corvane::dialog {

namespace {

void showOpening(console::Console& console) {
  console.clearScreen();
  report::showWelcome(console);
  console.showPrompt("\tPress <return> to continue");
  console.readCharAnswer("the answer to the welcome screen");
  console.showBlankLine();
  console.showLine("    ");
  console.clearScreen();
}

enum class MenuChoice { quit, newModelFile, newPoint };

MenuChoice askMenuChoice(console::Console& console) {
  for (;;) {
    console.showLine("Select: 0 - quit");
    console.showLine("         1 - select a new model input file");
    console.showLine("         2 - compute new points using same data file");
    console.showPrompt("Choice: ");
    switch (console.readCharAnswer("the menu choice")) {
      case '0':
        return MenuChoice::quit;
      case '1':
        return MenuChoice::newModelFile;
      case '2':
        return MenuChoice::newPoint;
      default:
        console.showLine("Invalid choice, try again.");
        console.showBlankLine();
    }
  }
}

// From the coordinate dialog on: elevation, then latitude and longitude.
void enterPlace(Session& session) {
  enterElevation(session);
  enterLatitudeLongitude(session);
}

// One point, from the date dialog to its report. The ways back of the
// model choice and the date check re-enter the dialogs part-way.
void computeOnePoint(Session& session) {
  // Any other answer from enterDate skips the place questions, and the point goes on with the
  // place the session already holds.
  if (enterDate(session) == DateEntry::dateEntered) enterPlace(session);
  // Each way back ends in continue, so the changed point passes showDataEntered again before a
  // model is chosen. The report relies on this, because it takes session.pointLines from the
  // latest summary.
  for (;;) {
    if (!showDataEntered(session)) {
      if (enterDate(session) == DateEntry::dateEntered) enterPlace(session);
      continue;
    }
    ModelChoice choice = chooseModel(session);
    if (choice == ModelChoice::elevationRefused) {
      // The date is kept and only the elevation block and the position are asked again. The model
      // choice still runs afresh, so a list of several models can appear a second time.
      enterElevationBlock(session);
      enterLatitudeLongitude(session);
      continue;
    }
    // This starting value stands for ModelChoice::noModel: computePoint is then skipped, and the
    // point takes the same way back as a date that computePoint finds out of range.
    field::PointOutcome outcome = field::PointOutcome::dateOutOfRange;
    if (choice == ModelChoice::accepted)
      outcome = computePoint(session.point, session.catalogue, session.state.selectedModel,
                             session.modelFile, session.coefficientReuse, session.result);
    if (outcome == field::PointOutcome::unreadable) session.console.stopRun();
    if (outcome == field::PointOutcome::dateOutOfRange) {
      showDateOutOfRange(session.console);
      enterDateQuestions(session);
      enterPlace(session);
      continue;
    }
    report::OutputFile* file = session.outputFile.receivesReports() ? &session.outputFile : nullptr;
    reportResults(session.console, file, session.catalogue.row(session.state.selectedModel).name,
                  session.point, session.pointLines, session.result);
    return;
  }
}

void quit(Session& session) {
  session.outputFile.close();
  session.modelFile.close();
  session.console.showBlankLine();
  // The sign-off, the second line with its blank at the end.
  session.console.showLine("Velmarch");
  session.console.showLine("Quenmoor ");
  session.console.flush();
}

// The texts that stay the same while the model data file and the answer
// to the output file question do.
void prepareDialogTexts(Session& session) {
  DialogTexts& texts = session.texts;
  texts.dateRange = dateRangeLines(session.catalogue);
  texts.geodetic = geodeticLines(session.catalogue);
  texts.geocentric = geocentricLines();
  texts.rangeNotice = rangeNoticeLines(session.console.degreeMark());
  texts.summaryHead = summaryHeadLines(session);
}

void run(Session& session) {
  showOpening(session.console);
  for (;;) {
    openModelFileDialog(session);
    askOutputFile(session);
    // Comes after both dialogs because the date range and geodetic lines are built from the
    // catalogue just scanned. A new model data file passes here again before its first point.
    prepareDialogTexts(session);
    // The breaks below leave only the switch, so samePoint is what ends this loop and leads back
    // to the file prompt.
    for (bool samePoint = true; samePoint;) {
      computeOnePoint(session);
      switch (askMenuChoice(session.console)) {
        case MenuChoice::quit:
          quit(session);
          return;
        case MenuChoice::newModelFile:
          session.modelFile.close();
          session.state.reusePoint = true;
          // Once set aside, the output file is offered again for the next model data file; giving
          // the name of a file that is still open carries on with it.
          session.outputFile.setAside();
          samePoint = false;
          break;
        case MenuChoice::newPoint:
          session.state.reusePoint = false;
          break;
      }
    }
  }
}

}  // namespace

int runProgram(console::Console& console) {
  try {
    // The session lives inside the try block, so a RunEnd destroys it, and the files it holds,
    // before the handler returns the status.
    Session session(console);
    run(session);
    return console::quitStatus;
  } catch (const console::RunEnd& end) {
    return end.exitStatus;
  }
}

}  // namespace corvane::dialog
