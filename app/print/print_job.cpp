/*
 * Carries one command from the empty check to the end of the engine's job. The dialog changes the
 * engine's settings, Prepare and StartJob work from them, Emit fills the body lines, and one of
 * three outputs takes those lines. Once StartJob has succeeded there is no early return, so
 * BeginBusy and EndJob keep their counterparts even when the user aborts.
 */
#include "print/print_job.h"

#include "print/print_engine.h"

namespace vemo {
namespace {

// "Mode" put to drawn output for one job and restored after it.
class DrawnForTheJob {
 public:
  DrawnForTheJob(PrintSettings& settings, bool drawn) : settings_(settings), mode_(settings.mode) {
    if (drawn) settings_.mode = kModeDrawn;
  }
  ~DrawnForTheJob() { settings_.mode = mode_; }
  DrawnForTheJob(DrawnForTheJob const&) = delete;
  DrawnForTheJob& operator=(DrawnForTheJob const&) = delete;

 private:
  PrintSettings& settings_;
  int mode_;
};

}  // namespace

void RunPrintJob(CPrintParam& engine, PrintJobSource& source, PrintCommand command,
                 IPrintJobUi& ui) {
  if (source.IsEmpty()) {
    ui.Beep();
    return;
  }
  bool dialog =
      !command.to_clipboard && !(command.from_toolbar && engine.settings().hide_from_toolbar);
  if (dialog && !ui.ShowPrintDialog(source.dialog_flags())) return;

  PrintJobSource::Job job = source.Prepare(engine);
  // Made after the dialog, so that it saves the mode just chosen there, and before StartJob, which
  // then sees drawn output. A failed StartJob also restores the mode, through the destructor.
  DrawnForTheJob mode(engine.settings(), job.always_drawn);
  if (!engine.StartJob(source.letter(), source.doc(), job.timetables, job.level_bits, job.title,
                       command.to_clipboard))
    return;
  ui.BeginBusy();
  ui.StartProgress(kPreparingText, job.steps);
  int position = 0;
  source.Emit(engine, [&] { ui.SetProgress(++position); });
  ui.EndProgress();

  auto progress = [&](int at, int) { ui.SetProgress(at); };
  if (!engine.aborted()) {
    if (command.to_clipboard) {
      ui.StartProgress(kCopyingText, static_cast<int>(engine.body_lines().size()));
      engine.CopyToClipboard(progress);
      ui.EndProgress();
    } else if (engine.settings().mode == kModeDrawn) {
      ui.ShowStatus(kPrintingText);
      ui.PrintDrawn(engine, job.title);
    } else {
      ui.StartProgress(kPrintingText, static_cast<int>(engine.body_lines().size()));
      engine.WriteOutput(progress);
      ui.EndProgress();
    }
  }
  // Asked again, because the output can be aborted too.
  if (!engine.aborted()) ui.ShowIdleStatus();
  engine.EndJob(command.to_clipboard);
  ui.EndBusy();
}

}  // namespace vemo
