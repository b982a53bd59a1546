#pragma once
// What the board and the trains window print, export and copy: the board's
// rows with each train's route around its stop, and the selected train's
// route stop by stop. The shared job runner takes the steps every window
// shares.
#include "print/print_job.h"
#include "board_model.h"
#include "trains_model.h"

namespace vemo {

class BoardPrintSource : public PrintJobSource {
 public:
  BoardPrintSource(ArrDepModel const& model, CConnDoc& doc) : model_(model), doc_(doc) {}

  char letter() const override { return 'A'; }
  CConnDoc const& doc() const override { return doc_; }
  PrintDialogFlags dialog_flags() const override { return {true, false}; }
  bool IsEmpty() const override { return !model_.HasRows(); }
  Job Prepare(CPrintParam const& engine) override;
  void Emit(CPrintParam& engine, std::function<void()> const& step) override;

 private:
  ArrDepModel const& model_;
  CConnDoc& doc_;
  int board_kind_ = 1;
};

class TrainPrintSource : public PrintJobSource {
 public:
  // `train` -1: none selected.
  TrainPrintSource(CConnDoc& doc, int train) : doc_(doc), train_(train) {}

  char letter() const override { return 'T'; }
  CConnDoc const& doc() const override { return doc_; }
  PrintDialogFlags dialog_flags() const override { return {true, false}; }
  bool IsEmpty() const override { return train_ < 0; }
  Job Prepare(CPrintParam const& engine) override;
  void Emit(CPrintParam& engine, std::function<void()> const& step) override;

 private:
  CConnDoc& doc_;
  int train_;
  std::vector<ROUTE2_REC> route_;
  bool distances_ = false;
};

}  // namespace vemo
