#pragma once
// The connection window's print, export and copy: the connections marked
// for print, else the selected one, each as the template's sections of a
// connection with its legs, stops and train descriptions.
#include <vector>

#include "print/print_job.h"

namespace vemo {

class CConn;
class CConnDoc;

class ConnPrintSource : public PrintJobSource {
 public:
  // `selected` is the selected connection, -1 for none.
  ConnPrintSource(CConnDoc& doc, int selected);

  char letter() const override { return 'C'; }
  CConnDoc const& doc() const override { return doc_; }
  bool IsEmpty() const override { return printed_.empty(); }
  Job Prepare(CPrintParam const& engine) override;
  void Emit(CPrintParam& engine, std::function<void()> const& step) override;

 private:
  void EmitConnection(CPrintParam& engine, CConn const& conn, std::function<void()> const& step);

  CConnDoc& doc_;
  int selected_;
  std::vector<CConn const*> printed_;
};

}  // namespace vemo
